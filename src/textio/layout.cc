#include "textio/layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace dgsel {
namespace {

using Kind = LayoutEntry::Kind;

constexpr LayoutEntry text() { return {Kind::kText}; }
constexpr LayoutEntry blank(int columns) { return {Kind::kBlank, columns}; }
constexpr LayoutEntry integer(int width) { return {Kind::kInteger, width}; }
constexpr LayoutEntry fixed(int width, int decimals) { return {Kind::kFixed, width, decimals}; }
constexpr LayoutEntry repeat(int times) { return {Kind::kRepeat, times}; }

constexpr LayoutEntry kHeading[] = {text()};
constexpr LayoutEntry kColumnHeader[] = {blank(1), text(), blank(3), text(),
                                         blank(8), text(), blank(5), text()};
constexpr LayoutEntry kCandidate[] = {blank(3), text(),       blank(2),   integer(10),
                                      blank(2), fixed(12, 5), repeat(10), fixed(10, 5)};
constexpr LayoutEntry kTraitHeader2[] = {blank(12), blank(4), text()};
constexpr LayoutEntry kTraitHeader1[] = {blank(26), blank(4), text()};
constexpr LayoutEntry kValueLine[] = {blank(4), text(), repeat(10), fixed(10, 5)};
constexpr LayoutEntry kTimeStamp[] = {repeat(13), text()};

// A line's bytes gathered before they go to the output string, so that the fields are written
// in place rather than appended byte run by byte run. Anything longer than the buffer goes
// straight to the string, after what came before it.
class LineBuffer {
 public:
  explicit LineBuffer(std::string& out) : out_(out) {}
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  static constexpr size_t kSize = 512;

  // Room for n bytes (n at most kSize), to be filled and then taken with advance(n).
  char* room(size_t n) {
    if (used_ + n > kSize) flush();
    return buffer_ + used_;
  }
  void advance(size_t n) { used_ += n; }
  void append(std::string_view bytes) {
    if (bytes.size() > kSize) {
      flush();
      out_ += bytes;
      return;
    }
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    advance(bytes.size());
  }
  void blanks(int n) {
    for (; n > 0; n -= kBlankRun) {
      const int run = std::min(n, kBlankRun);
      std::memset(room(run), ' ', run);
      advance(run);
    }
  }
  void flush() {
    out_.append(buffer_, used_);
    used_ = 0;
  }

 private:
  static constexpr int kBlankRun = 64;
  std::string& out_;
  char buffer_[kSize];
  size_t used_ = 0;
};

void put_asterisks(char* p, int width) { std::memset(p, '*', width); }

// An integer field of `width` (at least 1) bytes at p.
void put_integer_field(char* p, int32_t value, int width) {
  char text[16];
  const int length = static_cast<int>(std::to_chars(text, text + sizeof text, value).ptr - text);
  if (length > width) return put_asterisks(p, width);
  std::memset(p, ' ', width - length);
  std::memcpy(p + width - length, text, length);
}

// "Inf", "-Inf", "NaN" or "-NaN" from the left edge.
void put_non_finite(char* p, double value, int width) {
  const std::string_view name = std::isnan(value) ? "NaN" : "Inf";
  const bool negative = std::signbit(value);
  const int length = static_cast<int>(name.size()) + (negative ? 1 : 0);
  if (length > width) return put_asterisks(p, width);
  if (negative) *p++ = '-';
  p = std::copy(name.begin(), name.end(), p);
  std::memset(p, ' ', width - length);
}

// A fixed-point field of `width` (at least 1) bytes at p.
void put_fixed_field(char* p, double value, int width, int decimals) {
  if (!std::isfinite(value)) return put_non_finite(p, value, width);
  decimals = std::clamp(decimals, 0, kMaxFixedDecimals);
  const FixedDigits rounded = round_fixed(value, decimals);

  // Sign, integer digits (or a "0" where there is room), point, decimals.
  const bool sign = rounded.count > 0 && std::signbit(value);
  const int integer_digits = std::max(rounded.count - decimals, 0);
  int length = (sign ? 1 : 0) + integer_digits + 1 + decimals;
  const bool leading_zero = integer_digits == 0 && length < width;
  if (leading_zero) ++length;
  if (length > width) return put_asterisks(p, width);

  std::memset(p, ' ', width - length);
  p += width - length;
  if (sign) *p++ = '-';
  if (leading_zero) *p++ = '0';
  p = std::copy_n(rounded.digits, integer_digits, p);
  *p++ = '.';
  // Decimals below the rounded digits' first one are zeros.
  const int digits_after_point = rounded.count - integer_digits;
  p = std::fill_n(p, decimals - digits_after_point, '0');
  std::copy_n(rounded.digits + integer_digits, digits_after_point, p);
}

// A field of `width` columns through `put`, which writes exactly `width` bytes: in the line's
// buffer, or for a field wider than the buffer (no layout of the program has one) into a
// string of its own.
template <typename Put>
void put_field(LineBuffer& line, int width, Put put) {
  if (width <= 0) return;
  if (static_cast<size_t>(width) > LineBuffer::kSize) {
    std::string wide(static_cast<size_t>(width), ' ');
    put(wide.data(), width);
    line.append(wide);
    return;
  }
  put(line.room(static_cast<size_t>(width)), width);
  line.advance(static_cast<size_t>(width));
}

void write_field(LineBuffer& line, const LayoutEntry& field, const OutItem& item) {
  switch (field.kind) {
    case Kind::kText:
      if (item.kind == OutItem::Kind::kText) line.append(item.bytes);
      return;
    case Kind::kInteger:
      put_field(line, field.width, [&](char* p, int width) {
        if (item.kind == OutItem::Kind::kInteger) {
          put_integer_field(p, item.int_value, width);
        } else {
          put_asterisks(p, width);
        }
      });
      return;
    case Kind::kFixed:
      put_field(line, field.width, [&](char* p, int width) {
        if (item.kind == OutItem::Kind::kReal) {
          put_fixed_field(p, item.real_value, width, field.decimals);
        } else {
          put_asterisks(p, width);
        }
      });
      return;
    case Kind::kBlank:
    case Kind::kRepeat:
      return;  // not data fields
  }
}

// Writes one line, without its end, from items[next..]; answers the first item not used.
size_t write_line(LineBuffer& line, Layout layout, std::span<const OutItem> items, size_t next) {
  int pending_move = 0;
  int uses = 1;
  for (const LayoutEntry& entry : layout) {
    if (entry.kind == Kind::kRepeat) {
      uses = entry.width;
      continue;
    }
    for (int use = 0; use < uses; ++use) {
      if (entry.kind == Kind::kBlank) {
        pending_move += entry.width;
        continue;
      }
      if (next == items.size()) return next;
      line.blanks(pending_move);
      pending_move = 0;
      write_field(line, entry, items[next++]);
    }
    uses = 1;
  }
  return next;
}

}  // namespace

constinit const Layout kHeadingLayout{kHeading};
constinit const Layout kColumnHeaderLayout{kColumnHeader};
constinit const Layout kCandidateLayout{kCandidate};
constinit const Layout kTraitHeader2Layout{kTraitHeader2};
constinit const Layout kTraitHeader1Layout{kTraitHeader1};
constinit const Layout kValueLineLayout{kValueLine};
constinit const Layout kTimeStampLayout{kTimeStamp};

void write_layout(std::string& out, Layout layout, std::span<const OutItem> items,
                  std::string_view eol) {
  LineBuffer line(out);
  size_t next = 0;
  while (true) {
    const size_t first = next;
    next = write_line(line, layout, items, next);
    line.append(eol);
    // A layout without data fields would never use the items up.
    if (next == items.size() || next == first) break;
  }
  line.flush();
}

void append_integer_field(std::string& out, int32_t value, int width) {
  LineBuffer line(out);
  put_field(line, width, [value](char* p, int w) { put_integer_field(p, value, w); });
  line.flush();
}

void append_fixed_field(std::string& out, double value, int width, int decimals) {
  LineBuffer line(out);
  put_field(line, width,
            [value, decimals](char* p, int w) { put_fixed_field(p, value, w, decimals); });
  line.flush();
}

}  // namespace dgsel
