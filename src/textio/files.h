// Files by name: the existence test, the data file as a source of lines, the report file.
#ifndef DGSEL_TEXTIO_FILES_H_
#define DGSEL_TEXTIO_FILES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textio/diag.h"
#include "textio/source.h"

namespace dgsel {

// Every call takes a file's name as the bytes that name it: blanks belong to the name like
// any other byte (a caller that keeps names in blank-padded fields trims them itself).

// True when `name` names an existing path (file, directory, device, FIFO; links followed).
// The empty name names nothing.
bool file_exists(std::string_view name);

// The data file, read line by line from the first. A file that cannot be read is a fatal
// diagnostic naming it with the platform's reason, and so is a line longer than
// kMaxLineBytes (naming its line number); both throw ReadStopped from next_line (see
// source.h). Memory stays bounded by about that much and the read block whatever the file
// holds.
class FileLineSource : public LineSource {
 public:
  // The source of the file `name`, not yet open; takes its read buffer (std::bad_alloc when
  // it cannot), so that nothing is open yet if that fails.
  FileLineSource(std::string_view name, Diagnostics& diag);
  ~FileLineSource() override;
  FileLineSource(const FileLineSource&) = delete;
  FileLineSource& operator=(const FileLineSource&) = delete;

  // Opens the file for reading. A file that cannot be opened is a fatal diagnostic naming it
  // with the platform's reason, returned; the source then has no lines.
  [[nodiscard]] MaybeFatal open();

  bool next_line(std::string_view& line) override;
  std::string_view name() const override { return name_; }

  // Closes the file; a failing close is a fatal diagnostic, returned.
  [[nodiscard]] MaybeFatal close() override;

 private:
  bool fill();
  [[noreturn]] void too_long();

  std::string name_;
  Diagnostics& diag_;
  int fd_ = -1;
  std::vector<char> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool at_end_ = false;
  std::string carry_;  // a line that runs over the end of the buffer
  int64_t lines_ = 0;  // lines handed out so far
};

// Creates or replaces the report file `name` with `content` (its lines already end in CR
// LF): when this returns empty the file holds exactly `content`. A regular file (or a new
// one) is replaced whole: `content` goes to a temporary file beside it, which is made
// permanent and renamed over the name, so that any failure on the way leaves the old file as
// it was; the replaced report is a new file. Other names (a device, a FIFO, a link) are
// written in place, and so is a file whose folder refuses the temporary file or the rename for
// permission (a read-only folder, a sticky shared one), after a warning naming it with the
// refused step's reason. A file that cannot be opened, written or closed is a fatal diagnostic
// naming it with the platform's reason, returned; no temporary file is left behind, and those
// that killed runs left beside the name are removed.
[[nodiscard]] MaybeFatal write_report_file(std::string_view name, std::string_view content,
                                           Diagnostics& diag);

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_FILES_H_
