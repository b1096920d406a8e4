// Fuzz target: dgsel-explain in-process on an arbitrary data file: the read and the solve,
// the run's figures (the implied index, the diagnosis of an infeasible run with its auxiliary
// LP and checked gains), and everything it renders of them, with the diagnostics in memory.
//
// Besides crashes, sanitizer reports, slow inputs and memory beyond the limit the target
// checks what every rendering must be whatever the data: UTF-8 text that ends its last line
// (the summary and the page for the breeder's browser), a CSV line per candidate, and a JSON
// document that parses, after a failed data check too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "driver/selection.h"
#include "explain/console/summary.h"
#include "explain/csv/csv.h"
#include "explain/explained_run.h"
#include "explain/json/explain_json.h"
#include "explain/page/page.h"
#include "fresh_tables.h"
#include "textio/diag.h"
#include "textio/source.h"

namespace {

// The solver's iteration limit, lowered from the program's 100000 per row, as for the whole
// run's target: a cycling LP would otherwise take the instrumented build far beyond the time
// limit, and an infeasible run adds the auxiliary LP's solve and up to four checking solves.
constexpr int32_t kFuzzIterationsPerRow = 1000;

[[noreturn]] void fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "explain_fuzz: %s\n%s\n", what, text.c_str());
  std::abort();
}

// The length of the UTF-8 sequence that `text` starts with, 0 when it starts with none.
size_t sequence_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xc2 ? 0 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  if (lead >= 0xf5 || length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xc0) != 0x80) return 0;
  }
  return length;
}

// UTF-8 (overlong and surrogate forms aside) whose last line ends in `eol`.
void check_text(const char* what, const std::string& text, std::string_view eol) {
  for (std::string_view rest = text; !rest.empty();) {
    const size_t length = sequence_length(rest);
    if (length == 0) {
      const size_t at = text.size() - rest.size();
      const size_t from = at < 200 ? 0 : at - 200;
      fail(what,
           "not UTF-8 at byte " + std::to_string(at) + ", after\n" + text.substr(from, at - from));
    }
    rest.remove_prefix(length);
  }
  if (!text.ends_with(eol)) fail(what, text);
}

long count_of(std::string_view text, std::string_view part) {
  long count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The header and one line per candidate, each ended by CR LF.
void check_csv(const std::string& csv, const dgsel::RunParams& p) {
  check_text("the CSV", csv, "\r\n");
  const long lines = count_of(csv, "\n");
  if (lines != 1 + static_cast<long>(p.ncand[0]) + p.ncand[1] || count_of(csv, "\r\n") != lines) {
    fail("the CSV has not one line per candidate", csv);
  }
}

// The JSON document: UTF-8 that parses, with the outcome.
void check_json(const dgsel::Explanation& explanation, dgsel::OutcomeKind kind) {
  const std::string json = dgsel::render_explain_json(explanation, kind, 0);
  check_text("the JSON document", json, "}\n");
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded() || parsed["outcome"] != dgsel::outcome_key(kind)) {
    fail("the JSON document does not parse", json);
  }
}

// Everything dgsel-explain renders of a run that reached its figures; a rendering it gains
// joins these.
void render_everything(dgsel::ExplainedRun& run, dgsel::OutcomeKind kind) {
  using namespace dgsel;
  RunTables& tables = *run.tables;
  check_json(run.explanation, kind);
  check_text("the summary", render_summary(run.explanation), "\n");
  check_csv(render_csv(tables, run.explanation), tables.params);
  check_text("the page", render_page(tables, run.explanation, {"2026-04-01 09:30", "all.csv"}),
             "</html>\n");
  if (run.explanation.outcome == SolveOutcome::kOptimal) {
    const std::string report = render_report(report_input(tables));
    if (!report.ends_with("\r\n")) fail("the report does not end with CR LF", report);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dgsel;
  std::istringstream file{std::string(reinterpret_cast<const char*>(data), size)};
  std::ostringstream err;
  Diagnostics diag(err);
  StreamLineSource source(file, "data.txt", diag);
  static std::unique_ptr<RunTables> tables;
  ExplainedRun run;
  run.tables = std::move(tables);
  run.iterations_per_row = kFuzzIterationsPerRow;
  const Outcome outcome = read_and_solve(source, run, diag);
  // A failed check and an overflow show dgsel's message alone, a fatal outcome nothing.
  run.explanation.data_file = std::string(source.name());
  if (outcome.kind == OutcomeKind::kDataCheck || outcome.kind == OutcomeKind::kOverflow) {
    run.explanation.solver_message = dgsel_console_text(outcome);
    check_json(run.explanation, outcome.kind);
  } else if (outcome.kind != OutcomeKind::kFatal) {
    if (!find_figures(run, diag)) render_everything(run, outcome.kind);
  }
  tables = std::move(run.tables);
  if (tables != nullptr) fuzz::clear_after_run(*tables);
  return 0;
}
