// Free-format records: reading values separated by blanks or commas from as many lines as
// needed, and writing one console or report line of texts and integers.
#ifndef DGSEL_TEXTIO_FREEFMT_H_
#define DGSEL_TEXTIO_FREEFMT_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "textio/diag.h"
#include "textio/items.h"
#include "textio/source.h"

namespace dgsel {

// Reads the items of free-format reads, one item at a time:
//
//   RecordReader reader(source, diag);
//   reader.begin();                 // a read starts on a new line
//   reader.integer(id);
//   for (...) reader.real(ebv[t]);  // as many items as the read has
//
// Each item call fills its item from the next value, or leaves it unchanged for a null value,
// a quoted value given for a number (with a warning), or after a slash ended the read.
// Malformed numbers are read as the rules say, with warnings and errors reported through
// `diag`. When the source ends before an item has its value, the end-of-input diagnostic
// stops the run. A read without items consumes no line.
class RecordReader {
 public:
  RecordReader(LineSource& source, Diagnostics& diag) : source_(source), diag_(diag) {}

  // Starts a new read: its first value is looked for at the start of the next line.
  void begin();

  // Fills a text field of `length` bytes: the value left-justified, padded with blanks or cut.
  void text(char* field, int length);
  void integer(int32_t& value);
  void real(double& value);

 private:
  // The implementation's state: current line, position, pending repeat, slash seen, ...
  LineSource& source_;
  Diagnostics& diag_;
};

// A free-format line, without its line end: one blank, then the items (texts back to back,
// an integer with one blank before it after a text and one blank after it unless it is last).
std::string free_format_line(std::span<const OutItem> items);

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_FREEFMT_H_
