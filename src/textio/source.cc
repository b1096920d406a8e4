#include "textio/source.h"

#include <cstring>
#include <ios>
#include <string>
#include <system_error>

namespace dgsel {

std::string_view strip_line_end(std::string_view line) {
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  return line;
}

namespace {

// Why a stream's buffer could not be read: the system's reason that it threw with (a file
// buffer's failure carries the errno of the failing read), as other failing reads give it.
std::string read_failure_reason(const std::ios_base::failure& failure) {
  const std::error_code& code = failure.code();
  const bool system =
      code.category() == std::generic_category() || code.category() == std::system_category();
  return system && code.value() != 0 ? std::strerror(code.value()) : std::string();
}

}  // namespace

bool StreamLineSource::next_line(std::string_view& line) {
  // Byte by byte from the stream's buffer, so that nothing past the LF is taken and the
  // length is known before the memory is spent.
  using Traits = std::char_traits<char>;
  line_.clear();
  bool any = false;
  bool had_lf = false;
  std::streambuf* const buffer = in_.rdbuf();
  if (in_.good() && buffer != nullptr) {
    // The buffer is read around the stream, so a failing read arrives as the exception of a
    // file buffer (a closed descriptor, a directory, a descriptor open for writing only)
    // rather than as the stream's bad state.
    try {
      for (;;) {
        const Traits::int_type c = buffer->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) {
          in_.setstate(std::ios::eofbit);
          break;
        }
        any = true;
        if (c == '\n') {
          had_lf = true;
          break;
        }
        // Past the limit and one byte more, which may yet be the CR of a CR LF.
        if (line_.size() > kMaxLineBytes) too_long();
        line_.push_back(Traits::to_char_type(c));
      }
    } catch (const std::ios_base::failure& failure) {
      throw ReadStopped{fatal(diag_, DiagKind::kReadFailed, name_, read_failure_reason(failure))};
    }
  }
  if (in_.bad()) throw ReadStopped{fatal(diag_, DiagKind::kReadFailed, name_)};
  if (!any) return false;
  if (had_lf && !line_.empty() && line_.back() == '\r') line_.pop_back();
  if (line_.size() > kMaxLineBytes) too_long();
  ++lines_;
  line = line_;
  return true;
}

void StreamLineSource::too_long() {
  throw ReadStopped{fatal(diag_, DiagKind::kLineTooLong, name_, line_number_text(lines_ + 1))};
}

std::string line_number_text(int64_t line) { return "line " + std::to_string(line); }

}  // namespace dgsel
