// Fuzz target: fixed-point and integer field rendering over arbitrary doubles and integers,
// checked byte for byte against a second, plain rendering written from the rules alone:
// the value's 18 significant digits from std::to_chars, rounded to the decimals on that
// digit string with ties to even, at most 16 significant digits kept, then the sign, zero,
// asterisk and Inf/NaN rules.
//
// Input bytes: a mode, the width, the decimals, 8 bytes for the real and 4 for the integer
// (missing bytes are zero). The mode decides how the real is made, so that the hard cases
// come up often and not only by chance:
//   0  the 8 bytes are the double's bits (any value, Inf, NaN, subnormals)
//   1  a 48-bit integer scaled by a power of two: exact binary ties at any decimal
//   2  the double nearest a decimal of up to 20 digits with a decimal exponent: values
//      just beside a decimal tie, where the 18-digit expansion decides
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textio/fixed.h"
#include "textio/layout.h"

namespace {

constexpr int kMaxWidth = 48;

[[noreturn]] void mismatch(const char* what, double value, int32_t integer, int width, int decimals,
                           const std::string& got, const std::string& want) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  std::fprintf(stderr,
               "fields_fuzz: %s mismatch: real %.17g (bits %016llx) integer %d width %d "
               "decimals %d\n  got  '%s'\n  want '%s'\n",
               what, value, static_cast<unsigned long long>(bits), integer, width, decimals,
               got.c_str(), want.c_str());
  std::abort();
}

// The integer field: the decimal digits of the magnitude, a minus sign when negative,
// right-aligned; asterisks when that does not fit.
std::string plain_integer_field(int32_t value, int width) {
  if (width <= 0) return "";
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude > 0);
  if (value < 0) digits.insert(digits.begin(), '-');
  if (static_cast<int>(digits.size()) > width) return std::string(width, '*');
  return std::string(width - digits.size(), ' ') + digits;
}

// Adds one unit in the last place of a string of decimal digits; may grow it by a digit.
void increment(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// The fixed-point field of a finite value.
std::string plain_fixed_finite(double value, int width, int decimals) {
  // 18 significant digits d0.d1...d17 and the exponent of d0.
  char text[40];
  *std::to_chars(text, text + sizeof text - 1, std::fabs(value), std::chars_format::scientific, 17)
       .ptr = '\0';
  const std::string expansion = std::string(1, text[0]) + std::string(text + 2, text + 19);
  const int exponent = std::atoi(text + 20);  // the signed digits after the 'e'

  // The magnitude as integer part and fraction, written out in full: d0 stands for
  // 10^exponent.
  std::string integer_part;
  std::string fraction;
  if (exponent >= 0) {
    std::string all =
        expansion + std::string(static_cast<size_t>(exponent > 17 ? exponent - 17 : 0), '0');
    integer_part = all.substr(0, exponent + 1);
    fraction = all.substr(exponent + 1);
  } else {
    integer_part = "0";
    fraction = std::string(-exponent - 1, '0') + expansion;
  }
  if (static_cast<int>(fraction.size()) < decimals + 1) fraction.resize(decimals + 1, '0');

  // Round to the decimals on the digit string: to nearest, an exact 5 to the even digit.
  std::string kept = integer_part + fraction.substr(0, decimals);
  const std::string dropped = fraction.substr(decimals);
  const bool rest_zero = dropped.find_first_not_of('0', 1) == std::string::npos;
  const bool odd = (kept.back() - '0') % 2 == 1;
  if (dropped[0] > '5' || (dropped[0] == '5' && (!rest_zero || odd))) increment(kept);

  // No more than 16 significant digits; later positions print as 0.
  const size_t first = kept.find_first_not_of('0');
  if (first == std::string::npos) kept = std::string(decimals + 1, '0');  // rounded to zero
  const bool zero = first == std::string::npos;
  if (!zero && kept.size() - first > 16) {
    for (size_t i = first + 16; i < kept.size(); ++i) kept[i] = '0';
  }

  std::string integer_digits = kept.substr(0, kept.size() - decimals);
  integer_digits.erase(0, integer_digits.find_first_not_of('0'));
  const std::string decimal_digits = kept.substr(kept.size() - decimals);
  const bool sign = !zero && std::signbit(value);
  std::string body = integer_digits + "." + decimal_digits;
  if (integer_digits.empty() && static_cast<int>(body.size()) + (sign ? 1 : 0) < width) {
    body.insert(body.begin(), '0');
  }
  if (sign) body.insert(body.begin(), '-');
  if (static_cast<int>(body.size()) > width) return std::string(width, '*');
  return std::string(width - body.size(), ' ') + body;
}

std::string plain_fixed_field(double value, int width, int decimals) {
  if (width <= 0) return "";
  if (decimals < 0) decimals = 0;
  if (decimals > dgsel::kMaxFixedDecimals) decimals = dgsel::kMaxFixedDecimals;
  if (std::isfinite(value)) return plain_fixed_finite(value, width, decimals);
  std::string name = std::isnan(value) ? "NaN" : "Inf";
  if (std::signbit(value)) name.insert(name.begin(), '-');
  if (static_cast<int>(name.size()) > width) return std::string(width, '*');
  return name + std::string(width - name.size(), ' ');
}

double make_real(uint8_t mode, const uint8_t* bytes) {
  uint64_t bits;
  std::memcpy(&bits, bytes, sizeof bits);
  switch (mode % 3) {
    case 0: {
      double value;
      std::memcpy(&value, &bits, sizeof value);
      return value;
    }
    case 1: {
      const int64_t mantissa = static_cast<int64_t>(bits << 16) >> 16;  // 48 bits, signed
      const int shift = static_cast<int>((bits >> 48) % 96);
      return std::ldexp(static_cast<double>(mantissa), -shift);
    }
    default: {
      // Up to 20 digits, from 64 bits, and a decimal exponent of -40..+19.
      const uint64_t digits = bits;
      const int exponent = static_cast<int>(mode / 3 % 60) - 40;
      char text[48];
      std::snprintf(text, sizeof text, "%s%llue%d", (mode & 0x80) ? "-" : "",
                    static_cast<unsigned long long>(digits), exponent);
      return std::strtod(text, nullptr);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t bytes[15] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  const uint8_t mode = bytes[0];
  const int width = bytes[1] % (kMaxWidth + 1);
  const int decimals = static_cast<int>(bytes[2] % 40) - 2;  // a little outside 0..30 too
  const double real = make_real(mode, bytes + 3);
  int32_t integer;
  std::memcpy(&integer, bytes + 11, sizeof integer);

  std::string got;
  dgsel::append_fixed_field(got, real, width, decimals);
  const std::string want_fixed = plain_fixed_field(real, width, decimals);
  if (got != want_fixed) mismatch("fixed-point", real, integer, width, decimals, got, want_fixed);

  got.clear();
  dgsel::append_integer_field(got, integer, width);
  const std::string want_integer = plain_integer_field(integer, width);
  if (got != want_integer) mismatch("integer", real, integer, width, decimals, got, want_integer);
  return 0;
}
