// Decimal numbers of free-format values: how the bytes of one unquoted value become a 32-bit
// integer or a double. Nothing is reported here; the reader turns the counts into diagnostics.
#ifndef DGSEL_TEXTIO_NUMPARSE_H_
#define DGSEL_TEXTIO_NUMPARSE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dgsel {

// An integer value as read. Leading signs are skipped first (any '-' among them makes the
// value negative); every later byte that is not a digit counts as the digit 0.
struct IntegerValue {
  int32_t value;
  int64_t bad_bytes;  // bytes read as the digit 0
  bool out_of_range;  // beyond 32 bits: `value` is the nearest 32-bit limit
};

enum class RealRange {
  kInRange,
  kOverflow,   // beyond the double range: `value` is the largest finite double, signed
  kUnderflow,  // non-zero but converts to 0: `value` is a zero of the value's sign
};

// A real value as read: optional sign, digits with an optional point, an optional exponent
// (E, D or Q in either case with an optionally signed integer, or a sign and its digits; no
// digits means exponent 0). "Inf" and "NaN" in any case count only as the whole value. At
// most 17 significant digits are kept, later ones only move the magnitude; the kept decimal
// value is rounded to the nearest double, ties to even.
struct RealValue {
  double value;
  int64_t bad_bytes;  // bytes that cannot belong to the form, read as the digit 0
  RealRange range;
};

// `token` is one whole value: no blank, tab, comma or slash, not quoted.
IntegerValue parse_integer(std::string_view token);
RealValue parse_real(std::string_view token);

// The quick way to the common real: "[-]digits[.digits]" with at most 17 significant digits
// (and not too many decimals), converted in one step: a division of exact doubles up to 2^53,
// exact integer arithmetic beyond. Returns the number of bytes of
// that form at the start of `bytes` (the value may go on after them), or 0 when `bytes` does not
// start with it; then `value` is untouched. Where it applies it gives what parse_real gives.
size_t parse_plain_real(std::string_view bytes, double& value);

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_NUMPARSE_H_
