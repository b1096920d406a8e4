// Test helpers: a run's tables read from a data file's text as dgsel reads it, or laid out by
// hand for a test that fills the candidates itself.
#ifndef DGSEL_TESTS_RUN_TABLES_H_
#define DGSEL_TESTS_RUN_TABLES_H_

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "driver/selection.h"

namespace dgsel::testing {

#ifdef DGSEL_SOURCE_DIR
// The text of a shipped example data file (examples/NAME).
inline std::string example_file(std::string_view name) {
  std::ifstream file(std::string(DGSEL_SOURCE_DIR "/examples/") + std::string(name),
                     std::ios::binary);
  if (!file) throw std::runtime_error("cannot read examples/" + std::string(name));
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
#endif

// The tables of the data file's text: read and checked, and when `solve` holds also solved
// with the lists chosen. A step that does not end with kDone throws, naming it.
inline std::unique_ptr<RunTables> read_tables(std::string_view data_text, bool solve) {
  auto tables = std::make_unique<RunTables>();
  std::istringstream file{std::string(data_text)};
  std::ostringstream err;
  Diagnostics diag(err);
  StreamLineSource data(file, "data.txt", diag);
  std::string report;
  const Outcome outcome =
      solve ? select_and_report(data, *tables, diag, report) : read_data(data, *tables, diag);
  if (!outcome.ok()) {
    throw std::runtime_error("the data file's run ends with outcome " +
                             std::to_string(static_cast<int>(outcome.kind)) + ": " + err.str());
  }
  return tables;
}

// Empty tables with the run's parameters, trait 1 the reference trait.
inline std::unique_ptr<RunTables> blank_tables(int32_t lptype, int32_t ntrait,
                                               std::array<int32_t, 2> ncand,
                                               std::array<int32_t, 2> nsel) {
  auto tables = std::make_unique<RunTables>();
  RunParams& p = tables->params;
  p.lptype = lptype;
  p.ntrait = ntrait;
  p.iref = 1;
  p.ncand = ncand;
  p.nsel = nsel;
  return tables;
}

}  // namespace dgsel::testing

#endif  // DGSEL_TESTS_RUN_TABLES_H_
