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

// The name a file name field holds: its content without trailing blanks. Leading blanks and
// every other byte belong to the name.
std::string_view file_name(std::string_view field);

// True when the field names an existing path (file, directory, device, FIFO; links
// followed). An all-blank field names nothing.
bool file_exists(std::string_view field);

// The data file, opened by name for reading its lines from the first. A file that cannot be
// opened or read is a fatal diagnostic naming it with the platform's reason, and so is a line
// longer than kMaxLineBytes (naming its line number): memory stays bounded by about that much
// and the read block whatever the file holds.
class FileLineSource : public LineSource {
 public:
  FileLineSource(std::string_view field, Diagnostics& diag);
  ~FileLineSource() override;
  FileLineSource(const FileLineSource&) = delete;
  FileLineSource& operator=(const FileLineSource&) = delete;

  bool next_line(std::string_view& line) override;
  std::string_view name() const override { return name_; }

  // Closes the file; a failing close is a fatal diagnostic.
  void close() override;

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

// Creates or replaces the report file named by `field` with `content` (its lines already end
// in CR LF): when this returns the file holds exactly `content`. A regular file (or a new
// one) is replaced whole: `content` goes to a temporary file beside it, which is made
// permanent and renamed over the name, so that any failure on the way leaves the old file as
// it was; the replaced report is a new file. Other names (a device, a FIFO, a link) are
// written in place, and so is a file whose folder refuses the temporary file or the rename for
// permission (a read-only folder, a sticky shared one), after a warning naming it with the
// refused step's reason. A file that cannot be opened, written or closed is a fatal diagnostic
// naming it with the platform's reason; no temporary file is left behind, and those that
// killed runs left beside the name are removed.
void write_report_file(std::string_view field, std::string_view content, Diagnostics& diag);

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_FILES_H_
