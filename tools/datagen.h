// A seeded generator of data files: any LP type, size and number of traits, EBVs of
// correlated traits written with a chosen number of decimals.
#ifndef DGSEL_TOOLS_DATAGEN_H_
#define DGSEL_TOOLS_DATAGEN_H_

#include <cstdint>
#include <string>
#include <vector>

namespace dgsel {

struct DataFileOptions {
  int32_t lptype = 0;             // 1: one group; anything else is written with two groups
  int32_t ntrait = 3;             // 2..20 for a file that dgsel accepts
  std::vector<double> dgain;      // desired gains; missing entries: 1, 0.5, 0, 0.5, 0, ...
  int32_t ncand[2] = {300, 600};  // group 2 only for two groups; below 0 writes no records
  int32_t nsel[2] = {10, 60};
  int32_t decimals = 3;      // decimals of every EBV, 0..9
  double correlation = 0.5;  // between neighbouring traits' EBVs, -1..1
  std::vector<double> sd;    // EBV standard deviation per trait; missing entries: 1
  int32_t first_id = 1001;   // group 1's identification numbers ascend from here;
                             // group 2's continue after group 1's
  // Each group's EBVs of every trait less their mean (of the values rounded to `decimals`),
  // so that equal shares give every trait a zero response and the selection LP is feasible;
  // such values are written with as many digits as they need to read back the same.
  bool centred = false;
  uint64_t seed = 1;
};

// The EBVs the file holds, candidate by candidate (group 1's, then group 2's), ntrait each.
std::vector<double> generate_ebvs(const DataFileOptions& options);

// The desired gains the file holds.
std::vector<double> desired_gains(const DataFileOptions& options);

// The whole data file, lines ended by LF. The same options give the same bytes on every
// platform: the random numbers, the normal deviates and the rounding use only integer
// arithmetic and correctly rounded double operations. The file is written as asked even
// when dgsel would reject it (an LP type of 2, 21 traits, nsel not below ncand), so that
// the data checks can be exercised too.
std::string generate_data_file(const DataFileOptions& options);

}  // namespace dgsel

#endif  // DGSEL_TOOLS_DATAGEN_H_
