// Sources of text lines for the free-format reader: the console and the data file.
#ifndef DGSEL_TEXTIO_SOURCE_H_
#define DGSEL_TEXTIO_SOURCE_H_

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "textio/diag.h"

namespace dgsel {

// How a read that cannot go on ends: its fatal diagnostic is printed, and the reading code
// unwinds to RecordReader::reading(), which returns `fatal` as the outcome of the reads it
// ran. Sources and RecordReader's item calls throw it; nothing else does, and nothing outside
// the reading of text sees it.
struct ReadStopped {
  Fatal fatal;
};

// A line is the bytes up to an LF; a CR directly before the LF is not part of it. A last line
// without LF is still a line (and keeps a CR it ends with).
class LineSource {
 public:
  virtual ~LineSource() = default;

  // Sets `line` to the next line and returns true, or returns false at the end of input.
  // The view stays valid until the next call. A failing read is a fatal diagnostic: it
  // throws ReadStopped.
  virtual bool next_line(std::string_view& line) = 0;

  // The name diagnostics give for this source.
  virtual std::string_view name() const = 0;

  // Ends reading; a source that holds a file closes it. A failing close is a fatal
  // diagnostic, returned.
  [[nodiscard]] virtual MaybeFatal close() { return std::nullopt; }
};

// Lines from a stream, one at a time, never reading past the line asked for: the console. A
// line longer than kMaxLineBytes is a fatal diagnostic naming the source and the line number,
// reached with no more than about that much in memory (it throws ReadStopped, as a failing
// read does).
class StreamLineSource : public LineSource {
 public:
  StreamLineSource(std::istream& in, std::string name, Diagnostics& diag)
      : in_(in), name_(std::move(name)), diag_(diag) {}

  bool next_line(std::string_view& line) override;
  std::string_view name() const override { return name_; }

 private:
  [[noreturn]] void too_long();

  std::istream& in_;
  std::string name_;
  Diagnostics& diag_;
  std::string line_;
  int64_t lines_ = 0;  // lines handed out so far
};

// "line <n>": how a diagnostic names the line of a source it is about.
std::string line_number_text(int64_t line);

// Cuts a line end off: drops the LF and a CR directly before it.
std::string_view strip_line_end(std::string_view line_with_lf);

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_SOURCE_H_
