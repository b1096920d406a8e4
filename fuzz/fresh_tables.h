// The run's tables of the whole-run targets, kept from one fuzzed input to the next and left
// as new after each run.
#ifndef DGSEL_FUZZ_FRESH_TABLES_H_
#define DGSEL_FUZZ_FRESH_TABLES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "driver/selection.h"

namespace dgsel::fuzz {

// Every table starts at zero, as in a run of the program. Allocating the tables afresh for
// every input, or clearing them whole, would cost more than most runs take: a run writes no
// table entry past its candidates (one per variable, plus the LP's rows and the solution's
// sum), so clearing that much after it leaves the tables as new.
template <typename Number>
inline void clear(std::vector<Number>& table, size_t entries) {
  std::memset(table.data(), 0, std::min(entries, table.size()) * sizeof(Number));
}

inline void clear_after_run(RunTables& tables) {
  const RunParams& p = tables.params;
  int64_t candidates = 0;
  for (int g = 0; g < 2; ++g) candidates += std::max(p.ncand[g], 0);
  const size_t variables =
      static_cast<size_t>(std::min<int64_t>(candidates, kMaxCandidates)) + kLpMaxRows + 1;
  CandidateTable& table = tables.candidates;
  for (int g = 0; g < 2; ++g) {
    clear(table.idno[g], variables);
    clear(table.idorg[g], variables);
    clear(table.ebvrow[g], variables);
    clear(tables.lp.lpval[g], variables);
  }
  clear(table.ebv, variables * kMaxTraits);
  clear(tables.lp.amat, variables * kLpMaxRows);
  for (auto* array : {&tables.lp.rhs, &tables.lp.cost, &tables.lp.xlow, &tables.lp.xupp}) {
    clear(*array, variables);
  }
  clear(tables.lp.ctype, variables);
  tables.params = RunParams{};
  tables.stats = TraitStats{};
}

}  // namespace dgsel::fuzz

#endif  // DGSEL_FUZZ_FRESH_TABLES_H_
