/*
 * Declares the command line with CLI11, checks values while parsing and reduces the outcome to a
 * PlanRequest. Values go straight into the caller's PlanOptions, whose initial values serve as the
 * defaults for what was not typed. Help, version and errors all leave the parse as exceptions;
 * they are caught here and written to the given streams, so that the caller decides how the
 * process ends.
 */
#include "plan/options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <string>

#include "explain/text/number_text.h"
#include "plan/solve/frontier.h"
#include "textio/diag.h"

namespace dgsel {
namespace {

constexpr const char* kDescriptionBeforeShare =
    "Chooses exactly the number to select of whole animals in every group (each with an equal\n"
    "contribution) whose responses follow the desired gains of a dgsel data file: the largest\n"
    "multiple k of the desired gains with every trait's drift from the desired ratio within a\n"
    "limit, in standard deviations of the trait's EBVs. Without --max-drift it finds the best\n"
    "plan at each of the limits 0.2, 0.1, 0.05, 0.02, 0.01 and 0.005 and at the smallest limit\n"
    "at which a plan exists; of those plans that drift no more than dgsel's marked animals\n"
    "(all of them when none does) it takes the one at the tightest limit that keeps at least\n";
// The share of the largest k (in %) comes between the two parts, from the search's constant.
constexpr const char* kDescriptionAfterShare =
    "% of the largest k among them. The mixed-integer program is solved by COIN-OR\n"
    "CBC from a plan built on its LP relaxation; the summary gives the plan's k, the bound no\n"
    "plan passes and the gap between them, against dgsel's own selection (the animals its\n"
    "report marks S).";

// This text is not derived from the code that sets the exit status, so a change to a status has to
// be repeated here.
constexpr const char* kFooter =
    "Exit status: 0 a plan was found (proven optimal or not: its gap is in every output);\n"
    "2 the command line or the plan file is wrong, or an output is refused; 3 no plan meets\n"
    "the limit and the plan file (the summary names the smallest limit at which one exists);\n"
    "4 a plan, with warnings on reading the data file; 5 the data file fails one of dgsel's\n"
    "checks; 6 a solver gave up; 7 the EBVs are too large to compute with; 8 a plan, with\n"
    "errors on reading the data file (numbers replaced); 9 the time ran out before any plan\n"
    "was found; 16 a file cannot be read or written, or memory ran out.";

// A number that is finite and at least `low` (above it, when `strict`).
CLI::Validator at_least(double low, bool strict) {
  // CLI11 takes an empty string from a validator as acceptance and any other text as the error
  // message. Both labels at the end spell out 0, which fits because each use below passes a low of
  // 0.
  return CLI::Validator(
      [low, strict](std::string& text) -> std::string {
        double value = 0.0;
        // The finite test refuses "inf" and "nan" even where they convert to a double. With low 0,
        // a typed 0 passes for --gap and --max-drift but not for --time-limit, which is strict.
        if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) ||
            (strict ? !(value > low) : !(value >= low))) {
          return "must be a number " + std::string(strict ? "above " : "of at least ") +
                 CLI::detail::to_string(low);
        }
        return {};
      },
      strict ? "NUMBER > 0" : "NUMBER >= 0");
}

// A file name: not empty, nor blanks alone.
const CLI::Validator kFileName(
    [](std::string& text) -> std::string {
      // PlanOptions uses an empty name to mean that no file was asked for, so an empty argument
      // accepted here would silently drop the output or plan file. The search also finds nothing
      // in an empty string, so one test covers both cases.
      return text.find_first_not_of(' ') == std::string::npos ? "needs a file name" : "";
    },
    "FILE");

}  // namespace

PlanRequest parse_plan_options(int argc, const char* const* argv, PlanOptions& options,
                               std::ostream& out, std::ostream& err) {
  // The share is a fraction and is shown as a percentage: 0.9, say, would become 90, directly
  // before the % sign that opens the second part. Taking it from the search's constant keeps the
  // help in step with it.
  CLI::App app(
      kDescriptionBeforeShare + fixed_text(100.0 * kDefaultGainKept, 0) + kDescriptionAfterShare,
      "dgsel-plan");
  app.footer(kFooter);
  // The same options on every platform: on Windows a name like /data/x.txt is a file.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", "dgsel-plan " DGSEL_VERSION);
  app.add_option("datafile", options.data_file, "the data file, as dgsel reads it")->required();
  // The target is an optional, so leaving the option out differs from typing 0: the first asks for
  // the frontier, the second for a plan with no drift.
  app.add_option("--max-drift", options.max_drift,
                 "the largest drift allowed, in standard deviations (without it: the frontier)")
      ->check(at_least(0.0, false));
  app.add_option("--time-limit", options.time_limit,
                 "seconds the whole search may take; then the best plan found (default 60)")
      ->check(at_least(0.0, true));
  app.add_option("--gap", options.gap,
                 "stop once the plan is proven within this relative gap of the bound "
                 "(default 0.0001)")
      ->check(at_least(0.0, false));
  app.add_option("--plan", options.plan_file,
                 "a plan file (TOML): trait names and units, bounds, animals to keep or exclude")
      ->check(kFileName);
  app.add_option("--csv", options.csv_file,
                 "write one line per candidate: group, id, selected, EBVs")
      ->check(kFileName);
  app.add_option("--json", options.json_file, "write the plan and the frontier as JSON")
      ->check(kFileName);
  app.add_option("--html", options.html_file,
                 "write the frontier chart and the plan as a self-contained page")
      ->check(kFileName);
  app.add_flag("--force", options.force, "replace existing output files");
  // CallForHelp and CallForVersion derive from ParseError, so their handlers must come first;
  // otherwise asking for help would be reported as a usage error.
  try {
    // When this throws, some options may already have been assigned, so `options` is meaningful
    // only with kRun.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return PlanRequest::kFinished;
  } catch (const CLI::CallForVersion&) {
    out << app.version() << '\n';
    return PlanRequest::kFinished;
  } catch (const CLI::ParseError& e) {
    // The one line names what was typed with its control bytes shown, as diagnostics do.
    err << "dgsel-plan: " << shown_name(e.what()) << " (see dgsel-plan --help)\n";
    return PlanRequest::kUsageError;
  }
  return PlanRequest::kRun;
}

}  // namespace dgsel
