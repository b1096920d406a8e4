/*
 * Reads the command line into ExplainOptions and tells the caller whether to run, stop with
 * success or stop with a usage error. CLI11 parses first and checks each name by itself; only then
 * can the names be compared with one another, since that takes all of them and --force. Help and
 * version text go to `out`, complaints to `err`.
 */
#include "explain/options.h"

#include <CLI/CLI.hpp>
#include <array>
#include <string_view>

#include "explain/outputs/output_rule.h"
#include "textio/diag.h"

namespace dgsel {
namespace {

constexpr const char* kDescription =
    "Explains what dgsel's selection for a data file means: whether the shares meet the\n"
    "selection LP, how far the marked animals drift from the desired gains, the selection\n"
    "index the solution implies, and, when no feasible selection exists, why and what to\n"
    "ask for instead. It reads and solves the data file exactly as dgsel does and changes\n"
    "nothing that dgsel prints or writes.";

// Plain text, tied to nothing in the code: a change to an exit status has to be made here as well.
constexpr const char* kFooter =
    "Exit status: 0 optimal shares; 2 the command line is wrong, or an output is refused;\n"
    "3 no feasible shares; 4 optimal shares, with warnings on reading the data file; 5 the\n"
    "data file fails one of dgsel's checks; 6 the solve stopped at its iteration limit; 7 a\n"
    "failed check (values too large for the LP, or shares that break it); 8 optimal shares,\n"
    "with errors on reading the data file (numbers replaced); 16 a file cannot be read or\n"
    "written, or memory ran out.";

constexpr std::string_view kSeeHelp = " (see dgsel-explain --help)\n";

// Refuses the empty name, which names no file: an output of that name would be written
// nowhere and nothing said. No description: the help shows the options as before.
CLI::Validator some_name() {
  return CLI::Validator(
      [](std::string& name) {
        // CLI11 takes an empty result as a pass and other text as the error, which it reports with
        // the option's name: "--csv: the file name is empty".
        return name.empty() ? std::string("the file name is empty") : std::string();
      },
      "");
}

}  // namespace

Request parse_options(int argc, const char* const* argv, ExplainOptions& options, std::ostream& out,
                      std::ostream& err) {
  CLI::App app(kDescription, "dgsel-explain");
  app.footer(kFooter);
  // The same options on every platform: on Windows a name like /data/x.txt is a file, not an
  // option written the Windows way.
  app.allow_windows_style_options(false);
  // The version is joined on at compile time, so DGSEL_VERSION must be a string literal.
  app.set_version_flag("--version", "dgsel-explain " DGSEL_VERSION);
  // Without leading dashes the name makes this a positional argument. Parsing writes straight into
  // the fields of `options`; an option that is not given leaves its field as it was, normally
  // empty.
  app.add_option("datafile", options.data_file, "the data file, as dgsel reads it")
      ->required()
      ->check(some_name());
  app.add_option("--csv", options.csv_file,
                 "write one line per candidate: group, list rank, id, share, fractional, "
                 "selected, index, EBVs (headed by the plan file's trait names)")
      ->check(some_name());
  app.add_option("--html", options.html_file, "write the selection as a self-contained page")
      ->check(some_name());
  app.add_option("--report", options.report_file, "write dgsel's report file, without the dialogue")
      ->check(some_name());
  app.add_option("--json", options.json_file,
                 "write the run as one JSON document (UTF-8; its keys: see the guide)")
      ->check(some_name());
  app.add_option("--plan", options.plan_file,
                 "dgsel-plan's plan file: the page names the traits and their units as it does "
                 "(its other entries are dgsel-plan's)")
      ->check(some_name());
  app.add_flag("--force", options.force, "replace existing output files");
  // CLI11 reports help and version by throwing, and both exceptions derive from ParseError. Their
  // handlers must stay ahead of that one, or --help would end as a usage error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return Request::kFinished;
  } catch (const CLI::CallForVersion&) {
    out << app.version() << '\n';
    return Request::kFinished;
  } catch (const CLI::ParseError& e) {
    // The one line names what was typed with its control bytes shown, as diagnostics do.
    err << "dgsel-explain: " << shown_name(e.what()) << kSeeHelp;
    return Request::kUsageError;
  }
  // The order settles which of two clashing outputs is blamed: with one name for --csv and --html,
  // the message says that --html is the file of --csv. Outputs not asked for are passed too, with
  // empty names.
  const std::array<NamedFile, 4> outputs = {{{"--csv", options.csv_file},
                                             {"--html", options.html_file},
                                             {"--json", options.json_file},
                                             {"--report", options.report_file}}};
  const std::array<NamedFile, 2> inputs = {
      {{"the data file", options.data_file}, {"the plan file", options.plan_file}}};
  // --force lets an output replace an old file, not an input: "data.txt --csv data.txt --force" is
  // still refused.
  if (!outputs_allowed("dgsel-explain", outputs, inputs, options.force, err)) {
    return Request::kUsageError;
  }
  return Request::kRun;
}

}  // namespace dgsel
