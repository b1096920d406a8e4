// Free-format records: reading values separated by blanks or commas from as many lines as
// needed, and writing one console or report line of texts and integers.
#ifndef DGSEL_TEXTIO_FREEFMT_H_
#define DGSEL_TEXTIO_FREEFMT_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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
// `diag`. A read without items consumes no line.
//
// The item calls run inside reading(), which returns the fatal diagnostic that ended them:
// the source ending before an item has its value, a failing or too long line of the source,
// or the tenth error of one kind.
class RecordReader {
 public:
  RecordReader(LineSource& source, Diagnostics& diag) : source_(source), diag_(diag) {}

  // Runs `reads` (a callable that makes item calls of this reader) and returns empty, or the
  // fatal diagnostic that ended them; the items filled before it keep their values.
  template <typename Reads>
  [[nodiscard]] MaybeFatal reading(Reads&& reads) {
    try {
      reads();
    } catch (ReadStopped& stopped) {
      return std::move(stopped.fatal);
    }
    return std::nullopt;
  }

  // Starts a new read: its first value is looked for at the start of the next line.
  void begin();

  // Fills a text field of `length` bytes: the value left-justified, padded with blanks or cut.
  void text(char* field, int length);
  void integer(int32_t& value);
  void real(double& value);

  // Reads `count` reals and drops them. The copies of a repeated value are taken together, so
  // the cost follows the input, not `count`; their diagnostics are those of as many reads.
  void skip_reals(int64_t count);

  // True once a slash has ended the current read: its further items all keep their values.
  bool ended() const { return ended_; }

 private:
  // Finds the value for the next item and returns true, or returns false when the item gets
  // none (a null value, the read ended by a slash, or the end of input, which is reported).
  bool next_value(std::string_view& value);
  // Moves to the next byte that is not a blank or tab, fetching lines as needed; false at
  // the end of input.
  bool skip_to_value_byte();
  // True at a blank, tab, comma, slash or the line end: where an unquoted value stops.
  bool at_value_end() const;
  // Take the value at the current position: an unquoted one up to the next blank, tab, comma,
  // slash or line end (`has_star`: it holds a '*'), a quoted one up to its closing mark or
  // the end of the line.
  std::string_view take_unquoted(bool& has_star);
  std::string_view take_quoted();
  // Reads the usual value of a data file, a plain number ended by a separator, in one pass
  // over its bytes; false (no value taken) for every other case.
  bool take_plain_real(double& item);
  // A quoted value given for a number: reports it, and the item keeps its value.
  bool quoted_number(std::string_view value);
  void report_bad_bytes(int64_t count);
  // A diagnostic that ends the read ends the item call (throws ReadStopped).
  static void stop_if(MaybeFatal stop);

  LineSource& source_;
  Diagnostics& diag_;
  std::string_view line_;          // the read's current line, valid while have_line_
  size_t pos_ = 0;                 // the scan position in line_
  bool have_line_ = false;         // false: the next value starts on the next line
  bool after_value_ = false;       // a comma now is the separator of the value before it
  bool ended_ = false;             // a slash ended the read
  uint64_t repeat_left_ = 0;       // copies of a repeated value still to hand out
  std::string_view repeat_value_;  // the repeated value (in line_); empty: null values
};

// A free-format line, without its line end: one blank, then the items (texts back to back,
// an integer with one blank before it after a text and one blank after it unless it is last).
std::string free_format_line(std::span<const OutItem> items);

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_FREEFMT_H_
