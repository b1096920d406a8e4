// Tests' runs of dgsel-explain: a data file's text, or a generated one, explained as the
// program explains it.
#ifndef DGSEL_EXPLAIN_TEST_RUN_H_
#define DGSEL_EXPLAIN_TEST_RUN_H_

#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "driver/selection.h"
#include "explain/explained_run.h"
#include "explain/figures/explanation.h"
#include "tools/datagen.h"

namespace dgsel::testing {

// A data file's text explained as the program explains it, its diagnostics kept apart. Data
// that fail a check, or a fatal diagnostic, leave nothing to explain: the test's case ends
// with an exception saying so.
inline ExplainedRun explain_text(const std::string& data_file) {
  ExplainedRun run;
  std::ostringstream diagnostics;
  Diagnostics diag(diagnostics);
  std::istringstream file(data_file);
  StreamLineSource data(file, "data.txt", diag);
  const Outcome outcome = read_and_solve(data, run, diag);
  if (outcome.kind == OutcomeKind::kDataCheck || outcome.kind == OutcomeKind::kFatal ||
      find_figures(run, diag)) {
    throw std::runtime_error("nothing to explain: " + diagnostics.str());
  }
  return run;
}

// A generated file of either LP type: `ncand` and `nsel` per group (group 2's ignored for LP
// type 1), EBVs with `decimals` decimals (few decimals make ties), the desired gains `dgain`
// and after them the generator's own.
inline ExplainedRun explain_generated(int32_t lptype, int32_t ntrait, std::array<int32_t, 2> ncand,
                                      std::array<int32_t, 2> nsel, uint64_t seed,
                                      int32_t decimals = 3, std::vector<double> dgain = {}) {
  DataFileOptions options;
  options.dgain = std::move(dgain);
  options.lptype = lptype;
  options.ntrait = ntrait;
  options.ncand[0] = ncand[0];
  options.ncand[1] = ncand[1];
  options.nsel[0] = nsel[0];
  options.nsel[1] = nsel[1];
  options.decimals = decimals;
  options.seed = seed;
  return explain_text(generate_data_file(options));
}

// A text's lines, without their LF.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace dgsel::testing

#endif  // DGSEL_EXPLAIN_TEST_RUN_H_
