#include "textio/fixed.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "textio/powers.h"

namespace dgsel {
namespace {

constexpr int kExpansionDigits = 18;
constexpr int kSignificantDigits = 16;

// The rounding done digit by digit on the 18-digit expansion; right for every finite value.
void round_expansion(double magnitude, int decimals, FixedDigits& out) {
  out.count = 0;
  if (magnitude == 0) return;
  // "d.ddddddddddddddddde+x": 18 digits, then the decimal exponent of the first.
  char text[32];
  const char* end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 17).ptr;
  char expansion[kExpansionDigits];
  expansion[0] = text[0];
  std::memcpy(expansion + 1, text + 2, kExpansionDigits - 1);
  int exponent = 0;
  std::from_chars(text + kExpansionDigits + 3, end, exponent);
  if (text[kExpansionDigits + 2] == '-') exponent = -exponent;

  // Digit i stands for 10^(exponent - i); the last one kept for 10^-decimals.
  const int positions = exponent + decimals + 1;
  if (positions < 0) return;  // below half a unit of the last decimal
  const int kept = std::min(positions, kExpansionDigits);
  std::memcpy(out.digits, expansion, kept);
  std::fill(out.digits + kept, out.digits + positions, '0');
  out.count = positions;

  if (positions < kExpansionDigits) {
    const char first_dropped = expansion[positions];
    const bool rest_nonzero = std::any_of(expansion + positions + 1, expansion + kExpansionDigits,
                                          [](char digit) { return digit != '0'; });
    const bool last_kept_odd = positions > 0 && (expansion[positions - 1] - '0') % 2 == 1;
    if (first_dropped > '5' || (first_dropped == '5' && (rest_nonzero || last_kept_odd))) {
      int i = positions - 1;
      while (i >= 0 && out.digits[i] == '9') out.digits[i--] = '0';
      if (i >= 0) {
        ++out.digits[i];
      } else {  // 9...9 became 10...0: one digit more
        out.digits[positions] = '0';
        out.digits[0] = '1';
        ++out.count;
      }
    }
  }
  if (out.count > kSignificantDigits) {
    std::fill(out.digits + kSignificantDigits, out.digits + out.count, '0');
  }
}

constexpr int kFastMaxDecimals = 19;
constexpr uint64_t kFastLimit = 1000000000000000ull;  // scaled values below 10^15
constexpr int kBandShift = 57;

// The same rounding in exact binary arithmetic, for the common case: magnitude x 10^decimals
// below 10^15. Writes the rounded scaled value to `scaled`, or answers false when the
// digit-by-digit rounding must decide.
//
// Why the answers agree: let x be the magnitude, y = x * 10^decimals = q + f (q whole,
// 0 <= f < 1) and t the halfway point (q + 1/2) * 10^-decimals. The 18-digit expansion R(x)
// is monotone in x, and q * 10^-decimals, (q + 1) * 10^-decimals and t have at most 17
// significant digits, so R leaves them as they are. Hence R(x) lies between the first two,
// on the same side of t as x, and rounds as x itself does, unless R(x) = t with x != t. That
// needs t within half a unit of the 18th digit of x: with 10^e <= x,
// |f - 1/2| <= 0.5e-17 * 10^(e + decimals) <= 0.5e-17 * y < 0.5e-17 * (q + 1). Values in that
// band are left to round_expansion. Everything here is exact integer arithmetic, and the
// result, at most 10^15, has no digit past the 16th to clear.
bool round_scaled(double magnitude, int decimals, uint64_t& scaled) {
  if (decimals > kFastMaxDecimals) return false;
  const uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  const int biased_exponent = static_cast<int>(bits >> 52);
  const uint64_t fraction_bits = bits & ((uint64_t{1} << 52) - 1);
  // magnitude = mantissa * 2^-shift
  const uint64_t mantissa =
      biased_exponent == 0 ? fraction_bits : fraction_bits | (uint64_t{1} << 52);
  const int shift = biased_exponent == 0 ? 1074 : 1075 - biased_exponent;
  if (shift <= 0) return false;  // 2^52 or more: far beyond the limit
  // Below 2^53 * 10^19 < 2^117.
  const unsigned __int128 product =
      static_cast<unsigned __int128>(mantissa) * kPowersOfTen[decimals];
  if (shift >= 128) {  // y < 2^-11
    scaled = 0;
    return true;
  }
  const unsigned __int128 one = static_cast<unsigned __int128>(1) << shift;
  const unsigned __int128 half = one >> 1;
  const unsigned __int128 remainder = product & (one - 1);
  const unsigned __int128 whole = product >> shift;
  if (whole >= kFastLimit) return false;
  const uint64_t q = static_cast<uint64_t>(whole);
  if (remainder == half) {  // an exact tie: R keeps it, so to even
    scaled = q + (q & 1);
    return true;
  }
  // The band, widened to (q + 1) * 2^-57 > 0.5e-17 * (q + 1), in units of 2^-shift.
  const unsigned __int128 distance = remainder > half ? remainder - half : half - remainder;
  const unsigned __int128 band = shift >= kBandShift
                                     ? static_cast<unsigned __int128>(q + 1) << (shift - kBandShift)
                                     : (q + 1) >> (kBandShift - shift);
  if (distance <= band) return false;
  scaled = remainder > half ? q + 1 : q;
  return true;
}

// "00" to "99".
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The decimal digits of v > 0 at `to`, two at a time from the last; answers their count.
int write_digits(uint64_t v, char* to) {
  // floor(log10(2^bits)) by 1233 / 4096 ~ log10(2), then one comparison for the last digit.
  const int bits = 64 - std::countl_zero(v);
  const int estimate = (bits * 1233) >> 12;
  const int count = estimate + 1 - (v < kPowersOfTen[estimate] ? 1 : 0);
  char* p = to + count;
  while (v >= 100) {
    const auto pair = static_cast<size_t>(v % 100) * 2;
    v /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (v >= 10) {
    *--p = kDigitPairs[v * 2 + 1];
    *--p = kDigitPairs[v * 2];
  } else {
    *--p = static_cast<char>('0' + v);
  }
  return count;
}

}  // namespace

FixedDigits round_fixed(double value, int decimals) {
  FixedDigits out;
  const double magnitude = std::fabs(value);
  uint64_t scaled = 0;
  if (round_scaled(magnitude, decimals, scaled)) {
    out.count = scaled == 0 ? 0 : write_digits(scaled, out.digits);
  } else {
    round_expansion(magnitude, decimals, out);
  }
  return out;
}

}  // namespace dgsel
