#include "explain/options.h"

#include <CLI/CLI.hpp>

#include "textio/diag.h"

namespace dgsel {
namespace {

constexpr const char* kDescription =
    "Explains what dgsel's selection for a data file means: whether the shares meet the\n"
    "selection LP, how far the marked animals drift from the desired gains, the selection\n"
    "index the solution implies, and, when no feasible selection exists, why and what to\n"
    "ask for instead. It reads and solves the data file exactly as dgsel does and changes\n"
    "nothing that dgsel prints or writes.";

}  // namespace

Request parse_options(int argc, const char* const* argv, ExplainOptions& options, std::ostream& out,
                      std::ostream& err) {
  CLI::App app(kDescription, "dgsel-explain");
  // The same options on every platform: on Windows a name like /data/x.txt is a file, not an
  // option written the Windows way.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", "dgsel-explain " DGSEL_VERSION);
  app.add_option("datafile", options.data_file, "the data file, as dgsel reads it")->required();
  app.add_option("--csv", options.csv_file,
                 "write one line per candidate: group, list rank, id, share, selected, index, "
                 "EBVs");
  app.add_option("--html", options.html_file, "write the selection as a self-contained page");
  app.add_option("--report", options.report_file,
                 "write dgsel's report file, without the dialogue");
  app.add_flag("--force", options.force, "replace an existing report file");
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
    err << "dgsel-explain: " << shown_name(e.what()) << " (see dgsel-explain --help)\n";
    return Request::kUsageError;
  }
  return Request::kRun;
}

}  // namespace dgsel
