// Tests' selection runs in the form the model reads them.
#ifndef DGSEL_LP_TEST_CANDIDATES_H_
#define DGSEL_LP_TEST_CANDIDATES_H_

#include <cstdint>
#include <vector>

#include "lp/model.h"

namespace dgsel::testing {

// Candidates' EBVs row by row (data-file order, group 1 first), as the model reads them.
struct Candidates {
  int32_t lptype;
  std::vector<double> dgain;
  int32_t iref;
  int32_t ncand[2];
  int32_t nsel[2];
  std::vector<std::vector<double>> ebv;

  // The model's view, its EBV table laid out in `flat`; identification numbers 101, 102, ...
  // in group 1 and 201, 202, ... in group 2, laid out in `ids`.
  SelectionInput input(std::vector<double>& flat, std::vector<int32_t>& ids) const {
    const int32_t ntrait = static_cast<int32_t>(dgain.size());
    flat.clear();
    for (const auto& row : ebv) flat.insert(flat.end(), row.begin(), row.end());
    ids.clear();
    for (int32_t g = 0; g < 2; ++g) {
      for (int32_t i = 0; i < ncand[g]; ++i) ids.push_back(100 * (g + 1) + 1 + i);
    }
    return SelectionInput{lptype,
                          ntrait,
                          dgain.data(),
                          iref,
                          {ncand[0], ncand[1]},
                          {nsel[0], nsel[1]},
                          flat.data(),
                          ntrait,
                          {ids.data(), ids.data() + ncand[0]}};
  }
};

}  // namespace dgsel::testing

#endif  // DGSEL_LP_TEST_CANDIDATES_H_
