#include "textio/freefmt.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "textio/numparse.h"

namespace dgsel {
namespace {

// Byte classes of the scan. Only ASCII bytes are separators or quotes: the lead and trail
// bytes of Shift-JIS characters (0x80 and above) always belong to a value.
enum ByteClass : uint8_t {
  kBlank = 1,      // blank and tab: skipped between values
  kEndsValue = 2,  // blank, tab, comma and slash end an unquoted value
  kDigit = 4,      // 0 to 9
  kStar = 8,       // may stand in a repeat count "r*"
};

constexpr std::array<uint8_t, 256> kByteClasses = [] {
  std::array<uint8_t, 256> classes{};
  classes[' '] = classes['\t'] = kBlank | kEndsValue;
  classes[','] = classes['/'] = kEndsValue;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit;
  classes['*'] = kStar;
  return classes;
}();

bool has_class(char c, ByteClass byte_class) {
  return (kByteClasses[static_cast<unsigned char>(c)] & byte_class) != 0;
}

bool is_quote(char c) { return c == '\'' || c == '"'; }

// Bad-byte warnings of many copies are counted up to here; no count of a run comes near it.
constexpr uint64_t kWarningCountCap = uint64_t{1} << 62;

// A repeat count has no upper limit; past this every count hands out more copies than any
// read can take.
constexpr uint64_t kRepeatCap = 1'000'000'000'000'000'000;

// The length of the repeat count "r*" that an unquoted value begins with, or 0 when it has
// none; `copies` is set to r.
size_t repeat_prefix(std::string_view value, uint64_t& copies) {
  size_t i = 0;
  uint64_t count = 0;
  for (; i < value.size() && has_class(value[i], kDigit); ++i) {
    count = std::min(count * 10 + static_cast<uint64_t>(value[i] - '0'), kRepeatCap);
  }
  if (i == 0 || i == value.size() || value[i] != '*') return 0;
  copies = count;
  return i + 1;
}

// Stores a text value left-justified in `field`: a quoted value without its marks (a doubled
// mark standing for one), cut to `length` bytes or padded with blanks.
void store_text(std::string_view value, char* field, int length) {
  const size_t capacity = length > 0 ? static_cast<size_t>(length) : 0;
  size_t filled = 0;
  if (is_quote(value[0])) {
    const char mark = value[0];
    for (size_t i = 1; i < value.size() && filled < capacity; ++i) {
      if (value[i] == mark) {
        if (i + 1 == value.size() || value[i + 1] != mark) break;  // the closing mark
        ++i;
      }
      field[filled++] = value[i];
    }
  } else {
    filled = std::min(value.size(), capacity);
    std::memcpy(field, value.data(), filled);
  }
  std::memset(field + filled, ' ', capacity - filled);
}

}  // namespace

void RecordReader::begin() {
  have_line_ = false;
  after_value_ = false;
  ended_ = false;
  repeat_left_ = 0;
  repeat_value_ = {};
}

bool RecordReader::skip_to_value_byte() {
  for (;;) {
    if (!have_line_) {
      if (!source_.next_line(line_)) return false;
      pos_ = 0;
      have_line_ = true;
    }
    size_t pos = pos_;
    while (pos < line_.size() && has_class(line_[pos], kBlank)) ++pos;
    pos_ = pos;
    if (pos < line_.size()) return true;
    have_line_ = false;
  }
}

bool RecordReader::at_value_end() const {
  return pos_ == line_.size() || has_class(line_[pos_], kEndsValue);
}

std::string_view RecordReader::take_unquoted(bool& has_star) {
  const size_t start = pos_;
  size_t end = start;
  uint8_t seen = 0;
  for (; end < line_.size(); ++end) {
    const uint8_t byte_class = kByteClasses[static_cast<unsigned char>(line_[end])];
    if (byte_class & kEndsValue) break;
    seen |= byte_class;
  }
  pos_ = end;
  has_star = (seen & kStar) != 0;
  return line_.substr(start, end - start);
}

std::string_view RecordReader::take_quoted() {
  // Up to the first lone mark; a quote left open ends with its line.
  const size_t start = pos_;
  const char mark = line_[start];
  size_t from = start + 1;
  for (;;) {
    const size_t close = line_.find(mark, from);
    if (close == std::string_view::npos) {
      pos_ = line_.size();
      break;
    }
    if (close + 1 < line_.size() && line_[close + 1] == mark) {
      from = close + 2;
      continue;
    }
    pos_ = close + 1;
    break;
  }
  return line_.substr(start, pos_ - start);
}

bool RecordReader::next_value(std::string_view& value) {
  if (ended_) return false;
  if (repeat_left_ > 0) {
    --repeat_left_;
    value = repeat_value_;
    return !value.empty();
  }
  for (;;) {
    if (!skip_to_value_byte()) {
      throw ReadStopped{fatal(diag_, DiagKind::kEndOfInput, source_.name())};
    }
    const char c = line_[pos_];
    if (c == ',') {
      ++pos_;
      if (!after_value_) return false;  // a null value
      after_value_ = false;             // the separator of the value before it
      continue;
    }
    if (c == '/') {
      ended_ = true;
      return false;
    }
    after_value_ = true;
    const size_t start = pos_;
    bool has_star = false;
    value = is_quote(c) ? take_quoted() : take_unquoted(has_star);
    uint64_t copies = 0;
    const size_t prefix = has_star ? repeat_prefix(value, copies) : 0;
    if (prefix == 0) return true;
    // "r*v" or "r*": every unquoted value is at least one byte and a quoted one at least its
    // mark, so an empty value can stand for the null values.
    pos_ = start + prefix;
    if (at_value_end()) {
      value = {};
    } else {
      bool star_in_value = false;  // a byte of the repeated value like any other
      value = is_quote(line_[pos_]) ? take_quoted() : take_unquoted(star_in_value);
    }
    if (copies == 0) continue;
    repeat_left_ = copies - 1;
    repeat_value_ = value;
    return !value.empty();
  }
}

bool RecordReader::quoted_number(std::string_view value) {
  if (!is_quote(value[0])) return false;
  stop_if(report(diag_, DiagKind::kQuotedNumber, source_.name()));
  return true;
}

void RecordReader::report_bad_bytes(int64_t count) {
  for (int64_t i = 0; i < count; ++i) stop_if(report(diag_, DiagKind::kBadByte, source_.name()));
}

void RecordReader::text(char* field, int length) {
  std::string_view value;
  if (next_value(value)) store_text(value, field, length);
}

void RecordReader::integer(int32_t& item) {
  std::string_view value;
  if (!next_value(value) || quoted_number(value)) return;
  const IntegerValue read = parse_integer(value);
  report_bad_bytes(read.bad_bytes);
  if (read.out_of_range) stop_if(report(diag_, DiagKind::kIntegerRange, source_.name()));
  item = read.value;
}

bool RecordReader::take_plain_real(double& item) {
  if (ended_ || repeat_left_ > 0 || !skip_to_value_byte()) return false;
  double value = 0.0;
  const size_t length = parse_plain_real(line_.substr(pos_), value);
  const size_t end = pos_ + length;
  if (length == 0 || (end < line_.size() && !has_class(line_[end], kEndsValue))) return false;
  pos_ = end;
  after_value_ = true;
  item = value;
  return true;
}

void RecordReader::real(double& item) {
  if (take_plain_real(item)) return;
  std::string_view value;
  if (!next_value(value) || quoted_number(value)) return;
  const RealValue read = parse_real(value);
  report_bad_bytes(read.bad_bytes);
  if (read.range == RealRange::kOverflow) {
    stop_if(report(diag_, DiagKind::kRealRange, source_.name()));
  }
  if (read.range == RealRange::kUnderflow) {
    stop_if(report(diag_, DiagKind::kRealUnderflow, source_.name()));
  }
  item = read.value;
}

void RecordReader::skip_reals(int64_t count) {
  double dropped = 0.0;
  while (count > 0 && !ended_) {
    if (repeat_left_ == 0) {
      real(dropped);
      --count;
      continue;
    }
    const uint64_t copies = std::min(repeat_left_, static_cast<uint64_t>(count));
    if (!repeat_value_.empty()) {
      if (is_quote(repeat_value_[0])) {
        stop_if(report_many(diag_, DiagKind::kQuotedNumber, static_cast<long long>(copies),
                            source_.name()));
      } else {
        const RealValue read = parse_real(repeat_value_);
        if (read.range != RealRange::kInRange) {
          // Every copy's range error counts toward the tenth, which stops the run.
          real(dropped);
          --count;
          continue;
        }
        const auto bad = static_cast<uint64_t>(read.bad_bytes);
        const uint64_t warnings =
            bad == 0 || copies <= kWarningCountCap / bad ? bad * copies : kWarningCountCap;
        stop_if(report_many(diag_, DiagKind::kBadByte, static_cast<long long>(warnings),
                            source_.name()));
      }
    }
    repeat_left_ -= copies;
    count -= static_cast<int64_t>(copies);
  }
}

void RecordReader::stop_if(MaybeFatal stop) {
  if (stop) throw ReadStopped{std::move(*stop)};
}

std::string free_format_line(std::span<const OutItem> items) {
  std::string line = " ";
  bool after_text = false;
  bool after_number = false;
  for (const OutItem& item : items) {
    if (item.kind == OutItem::Kind::kText) {
      line += item.bytes;
      after_text = true;
      after_number = false;
      continue;
    }
    // A number stands apart: one blank before it after a text, one after it unless it ends
    // the line.
    if (after_text) line += ' ';
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, item.int_value);
    line.append(digits, result.ptr);
    line += ' ';
    after_text = false;
    after_number = true;
  }
  if (after_number) line.pop_back();
  return line;
}

}  // namespace dgsel
