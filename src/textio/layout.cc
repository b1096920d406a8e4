#include "textio/layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

void append_asterisks(std::string& out, int width) { out.append(width, '*'); }

void write_field(std::string& out, const LayoutEntry& field, const OutItem& item) {
  switch (field.kind) {
    case Kind::kText:
      if (item.kind == OutItem::Kind::kText) out += item.bytes;
      return;
    case Kind::kInteger:
      if (item.kind == OutItem::Kind::kInteger) {
        append_integer_field(out, item.int_value, field.width);
      } else if (field.width > 0) {
        append_asterisks(out, field.width);
      }
      return;
    case Kind::kFixed:
      if (item.kind == OutItem::Kind::kReal) {
        append_fixed_field(out, item.real_value, field.width, field.decimals);
      } else if (field.width > 0) {
        append_asterisks(out, field.width);
      }
      return;
    case Kind::kBlank:
    case Kind::kRepeat:
      return;  // not data fields
  }
}

// Writes one line, without its end, from items[next..]; answers the first item not used.
size_t write_line(std::string& out, Layout layout, std::span<const OutItem> items, size_t next) {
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
      if (pending_move > 0) out.append(pending_move, ' ');
      pending_move = 0;
      write_field(out, entry, items[next++]);
    }
    uses = 1;
  }
  return next;
}

// "Inf", "-Inf", "NaN" or "-NaN" from the left edge.
void append_non_finite(std::string& out, double value, int width) {
  const std::string_view name = std::isnan(value) ? "NaN" : "Inf";
  const bool negative = std::signbit(value);
  const int length = static_cast<int>(name.size()) + (negative ? 1 : 0);
  if (length > width) return append_asterisks(out, width);
  if (negative) out += '-';
  out += name;
  out.append(width - length, ' ');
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
  size_t next = 0;
  while (true) {
    const size_t first = next;
    next = write_line(out, layout, items, next);
    out += eol;
    // A layout without data fields would never use the items up.
    if (next == items.size() || next == first) return;
  }
}

void append_integer_field(std::string& out, int32_t value, int width) {
  if (width <= 0) return;
  char text[16];
  const int length = static_cast<int>(std::to_chars(text, text + sizeof text, value).ptr - text);
  if (length > width) return append_asterisks(out, width);
  out.append(width - length, ' ');
  out.append(text, length);
}

void append_fixed_field(std::string& out, double value, int width, int decimals) {
  if (width <= 0) return;
  if (!std::isfinite(value)) return append_non_finite(out, value, width);
  decimals = std::clamp(decimals, 0, kMaxFixedDecimals);
  const FixedDigits rounded = round_fixed(value, decimals);

  // Sign, integer digits (or a "0" where there is room), point, decimals.
  const bool sign = rounded.count > 0 && std::signbit(value);
  const int integer_digits = std::max(rounded.count - decimals, 0);
  int length = (sign ? 1 : 0) + integer_digits + 1 + decimals;
  const bool leading_zero = integer_digits == 0 && length < width;
  if (leading_zero) ++length;
  if (length > width) return append_asterisks(out, width);

  const size_t start = out.size();
  out.append(width, ' ');
  char* p = out.data() + start + (width - length);
  if (sign) *p++ = '-';
  if (leading_zero) *p++ = '0';
  p = std::copy_n(rounded.digits, integer_digits, p);
  *p++ = '.';
  // Decimals below the rounded digits' first one are zeros.
  const int digits_after_point = rounded.count - integer_digits;
  p = std::fill_n(p, decimals - digits_after_point, '0');
  std::copy_n(rounded.digits + integer_digits, digits_after_point, p);
}

}  // namespace dgsel
