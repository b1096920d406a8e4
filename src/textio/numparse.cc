#include "textio/numparse.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>

#include "textio/powers.h"

namespace dgsel {
namespace {

constexpr int kKeptDigits = 17;

// An exponent this large already puts every mantissa far outside the double range; capping
// it keeps the arithmetic on absurd exponents from overflowing.
constexpr int64_t kExponentCap = 1'000'000'000;

// The decimal magnitude (a value lies in [10^(m-1), 10^m)) beyond which no double can hold
// the value, or every value rounds to zero, whatever its digits.
constexpr int64_t kMagnitudeAboveRange = 310;
constexpr int64_t kMagnitudeBelowRange = -330;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

bool is_exponent_letter(char c) {
  switch (c) {
    case 'E':
    case 'e':
    case 'D':
    case 'd':
    case 'Q':
    case 'q':
      return true;
    default:
      return false;
  }
}

// `lower` is lower-case ASCII.
bool equals_ignoring_case(std::string_view bytes, std::string_view lower) {
  if (bytes.size() != lower.size()) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const char folded = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (folded != lower[i]) return false;
  }
  return true;
}

// The significant digits of a mantissa: value = digits x 10^scale.
struct Mantissa {
  char digits[kKeptDigits];
  int count = 0;
  int64_t scale = 0;
  bool in_fraction = false;
  bool seen_digit = false;  // a digit, or a bad byte standing for one

  void add(char digit) {
    seen_digit = true;
    if (count == 0 && digit == '0') {
      if (in_fraction) --scale;
      return;
    }
    if (count < kKeptDigits) {
      digits[count++] = digit;
      if (in_fraction) --scale;
    } else if (!in_fraction) {
      ++scale;
    }
  }
};

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kExactIntegerLimit = uint64_t{1} << 53;

RealValue out_of_range(RealRange range, bool negative, int64_t bad_bytes) {
  const double magnitude = range == RealRange::kOverflow ? std::numeric_limits<double>::max() : 0.0;
  return {negative ? -magnitude : magnitude, bad_bytes, range};
}

RealValue convert(const Mantissa& mantissa, int64_t exponent, bool negative, int64_t bad_bytes) {
  if (mantissa.count == 0) return {negative ? -0.0 : 0.0, bad_bytes, RealRange::kInRange};
  const int64_t power = mantissa.scale + exponent;
  const int64_t magnitude = power + mantissa.count;
  if (magnitude > kMagnitudeAboveRange) {
    return out_of_range(RealRange::kOverflow, negative, bad_bytes);
  }
  if (magnitude < kMagnitudeBelowRange) {
    return out_of_range(RealRange::kUnderflow, negative, bad_bytes);
  }
  // The kept digits as "ddd...e<power>", which from_chars rounds to nearest, ties to even.
  char text[kKeptDigits + 24];
  std::memcpy(text, mantissa.digits, mantissa.count);
  char* end = text + mantissa.count;
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, power).ptr;
  double value = 0.0;
  if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range) {
    return out_of_range(magnitude > 0 ? RealRange::kOverflow : RealRange::kUnderflow, negative,
                        bad_bytes);
  }
  return {negative ? -value : value, bad_bytes, RealRange::kInRange};
}

// The double nearest to w / 10^d (ties to even), for 2^53 < w < 10^17 and d <= 17: what
// from_chars makes of those digits, in exact integer arithmetic.
//
// Why it is exact. With w shifted left by its leading zeros (w' = w * 2^z, the top bit set),
// w / 10^d = (q + r / 10^d) * 2^-(64 + z), where q and r are the quotient and remainder of
// w' * 2^64 by 10^d. q has more than 64 bits (w' * 2^64 >= 2^127 and 10^d < 2^57), so its
// top 53 bits are the double's mantissa and the bits below them (`rest`, of `shift` bits)
// together with r / 10^d, a fraction below 1 of their last unit, decide the rounding: the
// discarded part is above half a unit when rest is, or when rest is exactly half and r > 0;
// it is exactly half (a tie, to even) when rest is half and r = 0. The value is at least
// 10^-17, so the result is a normal double.
double nearest_quotient(uint64_t w, int d) {
  if (d == 0) return static_cast<double>(w);  // the conversion rounds to nearest, ties to even
  const int zeros = std::countl_zero(w);
  const unsigned __int128 numerator = static_cast<unsigned __int128>(w << zeros) << 64;
  const uint64_t divisor = kPowersOfTen[d];
  const unsigned __int128 q = numerator / divisor;
  const bool remainder = numerator % divisor != 0;
  const auto high = static_cast<uint64_t>(q >> 64);
  const int bits = 128 - std::countl_zero(high);  // high > 0: q >= 2^70
  int shift = bits - 53;
  uint64_t mantissa = static_cast<uint64_t>(q >> shift);
  const unsigned __int128 unit = static_cast<unsigned __int128>(1) << shift;
  const unsigned __int128 rest = q & (unit - 1);
  const unsigned __int128 half = unit >> 1;
  if (rest > half || (rest == half && (remainder || (mantissa & 1) != 0))) {
    ++mantissa;
    if (mantissa == uint64_t{1} << 53) {
      mantissa >>= 1;
      ++shift;
    }
  }
  // mantissa * 2^(shift - 64 - zeros), mantissa's top bit the double's implicit one.
  const int exponent = shift - 64 - zeros + 52;
  return std::bit_cast<double>(static_cast<uint64_t>(exponent + 1023) << 52 |
                               (mantissa & ((uint64_t{1} << 52) - 1)));
}

// The magnitude of a plain value of 18 or 19 digits, or of one beyond 2^53: false when it has
// more than 17 significant digits (or too many decimals), which parse_real cuts to 17.
[[gnu::noinline]] bool long_plain_magnitude(uint64_t digits_value, size_t digits, size_t decimals,
                                            double& magnitude) {
  // Up to 19 digits the sum did not wrap around: it is below 10^17 exactly when the value has
  // at most 17 significant digits (zeros in front of the first other digit are not).
  if (digits > 19 || digits_value >= kPowersOfTen[kKeptDigits] || decimals > kKeptDigits) {
    return false;
  }
  magnitude = digits_value <= kExactIntegerLimit
                  ? static_cast<double>(digits_value) / kExactPowersOfTen[decimals]
                  : nearest_quotient(digits_value, static_cast<int>(decimals));
  return true;
}

}  // namespace

size_t parse_plain_real(std::string_view bytes, double& value) {
  const size_t size = bytes.size();
  const size_t start = (size > 0 && bytes[0] == '-') ? 1 : 0;
  // Digits past the 19th wrap the sum around, but such a value is left to parse_real anyway.
  uint64_t digits_value = 0;
  size_t i = start;
  auto take_digits = [&] {
    for (; i < size; ++i) {
      const unsigned digit = static_cast<unsigned char>(bytes[i]) - unsigned{'0'};
      if (digit > 9) break;
      digits_value = digits_value * 10 + digit;
    }
  };
  take_digits();
  size_t digits = i - start;
  size_t decimals = 0;
  if (i < size && bytes[i] == '.') {
    const size_t fraction = ++i;
    take_digits();
    decimals = i - fraction;
    digits += decimals;
  }
  // With both operands exact, the one rounding of the division is the correct one (up to 17
  // digits, so at most 17 decimals); the others take the way for long digit strings.
  double magnitude = 0.0;
  if (digits - 1 < kKeptDigits && digits_value <= kExactIntegerLimit) {
    magnitude = static_cast<double>(digits_value) / kExactPowersOfTen[decimals];
  } else if (digits == 0 || !long_plain_magnitude(digits_value, digits, decimals, magnitude)) {
    return 0;
  }
  value = start == 1 ? -magnitude : magnitude;
  return i;
}

IntegerValue parse_integer(std::string_view token) {
  size_t i = 0;
  bool negative = false;
  for (; i < token.size() && is_sign(token[i]); ++i) negative |= token[i] == '-';
  // Once the magnitude is past 2^31 the value is out of range whatever follows, so it stops
  // growing there (and never overflows).
  constexpr uint64_t kMagnitudeCap = uint64_t{1} << 31;
  uint64_t magnitude = 0;
  int64_t bad_bytes = 0;
  for (; i < token.size(); ++i) {
    unsigned digit = 0;
    if (is_digit(token[i])) {
      digit = static_cast<unsigned>(token[i] - '0');
    } else {
      ++bad_bytes;
    }
    if (magnitude <= kMagnitudeCap) magnitude = magnitude * 10 + digit;
  }
  const uint64_t limit = negative ? kMagnitudeCap : kMagnitudeCap - 1;
  if (magnitude > limit) {
    return {negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max(),
            bad_bytes, true};
  }
  const int64_t value = static_cast<int64_t>(magnitude);
  return {static_cast<int32_t>(negative ? -value : value), bad_bytes, false};
}

RealValue parse_real(std::string_view token) {
  double plain = 0.0;
  const size_t plain_length = parse_plain_real(token, plain);
  if (plain_length != 0 && plain_length == token.size()) return {plain, 0, RealRange::kInRange};

  size_t i = 0;
  bool negative = false;
  if (!token.empty() && is_sign(token[0])) {
    negative = token[0] == '-';
    i = 1;
  }
  const std::string_view word = token.substr(i);
  if (equals_ignoring_case(word, "inf")) {
    const double inf = std::numeric_limits<double>::infinity();
    return {negative ? -inf : inf, 0, RealRange::kInRange};
  }
  if (equals_ignoring_case(word, "nan")) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {std::copysign(nan, negative ? -1.0 : 1.0), 0, RealRange::kInRange};
  }

  // The mantissa runs up to an exponent letter or sign; either counts only after a digit (a
  // bad byte counts as one), before that it is a bad byte itself.
  Mantissa mantissa;
  int64_t bad_bytes = 0;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    if (is_digit(c)) {
      mantissa.add(c);
    } else if (c == '.' && !mantissa.in_fraction) {
      mantissa.in_fraction = true;
    } else if (mantissa.seen_digit && (is_exponent_letter(c) || is_sign(c))) {
      break;
    } else {
      ++bad_bytes;
      mantissa.add('0');
    }
  }

  // The exponent: a letter with an optional sign, or a sign alone; no digits means 0.
  int64_t exponent = 0;
  bool exponent_negative = false;
  if (i < token.size() && is_exponent_letter(token[i])) ++i;
  if (i < token.size() && is_sign(token[i])) {
    exponent_negative = token[i] == '-';
    ++i;
  }
  for (; i < token.size(); ++i) {
    int digit = 0;
    if (is_digit(token[i])) {
      digit = token[i] - '0';
    } else {
      ++bad_bytes;
    }
    exponent = std::min(exponent * 10 + digit, kExponentCap);
  }
  return convert(mantissa, exponent_negative ? -exponent : exponent, negative, bad_bytes);
}

}  // namespace dgsel
