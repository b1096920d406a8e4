// The rule both companions follow for the files a run writes: an output never replaces a file
// the run reads nor another output of the same run, and replaces an existing file only when
// the user says so. Checked before anything is read, so that a refused run costs nothing and
// changes nothing.
#ifndef DGSEL_EXPLAIN_OUTPUTS_OUTPUT_RULE_H_
#define DGSEL_EXPLAIN_OUTPUTS_OUTPUT_RULE_H_

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace dgsel {

// A file the run reads or writes, as the command line names it.
struct NamedFile {
  std::string what;  // an output's option ("--csv"), or what an input is ("the data file")
  std::string name;  // empty: not asked for
};

// True when every output asked for may be written: none is an input or the file of an earlier
// output under any name (even with `force`), and none exists unless `force`. Otherwise one line
// on `err` names the first output refused and why, and the result is false:
//   <program>: --csv x.csv is the data file; name another file for it (see <program> --help)
//   <program>: x.csv exists; add --force to replace it (see <program> --help)
bool outputs_allowed(std::string_view program, std::span<const NamedFile> outputs,
                     std::span<const NamedFile> inputs, bool force, std::ostream& err);

// One line on `err` for an output asked for that the run does not write:
//   <program>: <file> is not written: <why>
void say_not_written(std::string_view program, const std::string& file, std::string_view why,
                     std::ostream& err);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_OUTPUTS_OUTPUT_RULE_H_
