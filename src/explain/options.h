// dgsel-explain's command line.
#ifndef DGSEL_EXPLAIN_OPTIONS_H_
#define DGSEL_EXPLAIN_OPTIONS_H_

#include <ostream>
#include <string>

namespace dgsel {

struct ExplainOptions {
  std::string data_file;
  std::string csv_file;     // empty: no CSV
  std::string html_file;    // empty: no page
  std::string report_file;  // empty: no report
  std::string json_file;    // empty: no JSON document
  std::string plan_file;    // dgsel-plan's plan file, for the traits' names and units; empty: none
  bool force = false;       // existing output files may be replaced
};

// What the command line asks for.
enum class Request {
  kRun,         // explain the data file as the options say
  kFinished,    // help or version printed: exit with status 0
  kUsageError,  // one line on `err` said why: exit with status 2
};

// Parses the arguments (argv[0] is the program). --help and --version print to `out`; a
// usage error prints one line naming the problem to `err`. Besides malformed arguments, these
// are usage errors, found before anything is read or written: a file name that is empty; and
// an output the common rule of the outputs refuses (explain/outputs/output_rule.h): one that
// is the data file, the plan file or the file of another output, or an existing file without
// --force.
Request parse_options(int argc, const char* const* argv, ExplainOptions& options, std::ostream& out,
                      std::ostream& err);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_OPTIONS_H_
