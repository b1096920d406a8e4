/*
 * Decides whether a run's outputs may be written, and words the refusals. A first pass compares
 * each requested output with the inputs and the outputs before it; a second pass, skipped under
 * force, looks for existing paths. The first refusal ends the check with one line on `err`, so a
 * caller sees one problem at a time.
 */
#include "explain/outputs/output_rule.h"

#include "textio/diag.h"
#include "textio/platform.h"

namespace dgsel {
namespace {

// What an output would replace that it must not: an input, or an earlier output; empty if
// nothing.
std::string clash_of(size_t i, std::span<const NamedFile> outputs,
                     std::span<const NamedFile> inputs) {
  const std::string& name = outputs[i].name;
  for (const NamedFile& input : inputs) {
    if (!input.name.empty() && same_file(name, input.name)) return input.what;
  }
  // Looking only at earlier outputs reports a pair at its later member: if outputs 0 and 2 are one
  // file, i = 2 is refused.
  for (size_t k = 0; k < i; ++k) {
    if (!outputs[k].name.empty() && same_file(name, outputs[k].name)) {
      return "the file of " + outputs[k].what + " " + shown_name(outputs[k].name);
    }
  }
  // The caller takes an empty result as no clash, so each input needs a non-empty `what`.
  return {};
}

}  // namespace

bool outputs_allowed(std::string_view program, std::span<const NamedFile> outputs,
                     std::span<const NamedFile> inputs, bool force, std::ostream& err) {
  // A clash is named before an existing file: --force cannot lift it.
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].name.empty()) continue;
    if (const std::string clash = clash_of(i, outputs, inputs); !clash.empty()) {
      err << program << ": " << outputs[i].what << ' ' << shown_name(outputs[i].name) << " is "
          << clash << "; name another file for it (see " << program << " --help)\n";
      return false;
    }
  }
  if (force) return true;
  for (const NamedFile& output : outputs) {
    if (!output.name.empty() && path_exists(output.name)) {
      err << program << ": " << shown_name(output.name)
          << " exists; add --force to replace it (see " << program << " --help)\n";
      return false;
    }
  }
  return true;
}

void say_not_written(std::string_view program, const std::string& file, std::string_view why,
                     std::ostream& err) {
  err << program << ": " << shown_name(file) << " is not written: " << why << '\n';
}

}  // namespace dgsel
