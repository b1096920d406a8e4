// Candidate records of any number, for runs of a size that no test spells out.
#ifndef DGSEL_TESTS_E2E_RECORDS_H_
#define DGSEL_TESTS_E2E_RECORDS_H_

#include <cstdint>
#include <cstdio>
#include <string>

namespace dgsel::testing {

// The i-th record's EBV of the given trait (0 or 1) in hundredths: -1000..1000, spread by two
// different strides.
inline int ebv_hundredths(int64_t i, int trait) {
  return static_cast<int>(trait == 0 ? i * 7919 % 2001 : (i * 104729 + 333) % 2001) - 1000;
}

// `count` candidate records with ids from `first_id` and two EBVs of two decimals.
inline std::string candidate_records(int first_id, int count) {
  std::string out;
  char line[64];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "%d %.2f %.2f\n", first_id + i, ebv_hundredths(i, 0) / 100.0,
                  ebv_hundredths(i, 1) / 100.0);
    out += line;
  }
  return out;
}

}  // namespace dgsel::testing

#endif  // DGSEL_TESTS_E2E_RECORDS_H_
