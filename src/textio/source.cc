#include "textio/source.h"

namespace dgsel {

std::string_view strip_line_end(std::string_view line) {
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  return line;
}

bool StreamLineSource::next_line(std::string_view& line) {
  line_.clear();
  if (!std::getline(in_, line_)) {
    if (in_.bad()) report(diag_, DiagKind::kReadFailed, name_);
    if (line_.empty()) return false;
  }
  const bool had_lf = !in_.eof();
  if (had_lf && !line_.empty() && line_.back() == '\r') line_.pop_back();
  line = line_;
  return true;
}

}  // namespace dgsel
