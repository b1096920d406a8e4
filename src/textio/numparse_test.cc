#include "textio/numparse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "textio/diag.h"
#include "textio/freefmt.h"
#include "textio/source.h"

namespace dgsel {
namespace {

constexpr uint64_t kSeed = 20071112;
constexpr int kTrials = 200000;

// A random real value in the reading rules' own forms: a sign or none, digits with leading
// zeros and a point anywhere (or none), and an exponent written with any letter or with a sign
// alone. `oracle` gets the same decimal value in the form from_chars reads, with every digit
// past the 17th significant one turned into 0 (which drops it from the value but keeps the
// magnitude).
struct RandomReal {
  std::string token;
  std::string oracle;
};

RandomReal random_real(std::mt19937_64& random, int max_digits) {
  RandomReal r;
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); };
  const int sign = below(3);
  if (sign == 1) r.token += '-', r.oracle += '-';
  if (sign == 2) r.token += '+';
  const int leading_zeros = below(4);
  const int digits = 1 + below(max_digits);
  const int total = leading_zeros + digits;
  const int point = below(total + 2) - 1;  // -1: no point; total: point at the end
  int significant = 0;
  for (int i = 0; i <= total; ++i) {
    if (i == point) r.token += '.', r.oracle += '.';
    if (i == total) break;
    char digit = '0';
    if (i == leading_zeros) {
      digit = static_cast<char>('1' + below(9));
    } else if (i > leading_zeros) {
      digit = static_cast<char>('0' + below(10));
    }
    r.token += digit;
    if (i >= leading_zeros) ++significant;
    r.oracle += significant > 17 ? '0' : digit;
  }
  const int form = below(4);
  if (form == 0) return r;
  const int exponent = below(270);
  const char exponent_sign = below(2) == 0 ? '-' : '+';
  const std::string exponent_digits = std::to_string(exponent);
  if (form == 1) {
    r.token += exponent_sign;  // a sign alone starts the exponent
  } else {
    r.token += "EeDdQq"[below(6)];
    if (form == 3) r.token += exponent_sign;
  }
  r.token += exponent_digits;
  r.oracle += 'e';
  if (form != 2 && exponent_sign == '-') r.oracle += '-';
  r.oracle += exponent_digits;
  return r;
}

void cross_check_reals(int max_digits) {
  std::mt19937_64 random(kSeed + static_cast<uint64_t>(max_digits));
  for (int trial = 0; trial < kTrials; ++trial) {
    const RandomReal r = random_real(random, max_digits);
    double expected = 0.0;
    const auto result =
        std::from_chars(r.oracle.data(), r.oracle.data() + r.oracle.size(), expected);
    ASSERT_EQ(result.ec, std::errc()) << r.oracle;
    ASSERT_EQ(result.ptr, r.oracle.data() + r.oracle.size()) << r.oracle;
    const RealValue read = parse_real(r.token);
    ASSERT_EQ(std::bit_cast<uint64_t>(read.value), std::bit_cast<uint64_t>(expected))
        << r.token << " read as " << std::hexfloat << read.value << ", from_chars gives "
        << expected << " for " << r.oracle;
    ASSERT_EQ(read.bad_bytes, 0) << r.token;
    ASSERT_EQ(read.range, RealRange::kInRange) << r.token;
  }
}

TEST(ParseRealTest, AgreesWithFromCharsUpTo17Digits) { cross_check_reals(17); }

// "w / 10^d" written out: the point d digits from the right, zeros in front where w has fewer.
std::string plain_decimal(uint64_t w, int d) {
  std::string digits = std::to_string(w);
  if (static_cast<int>(digits.size()) <= d) digits.insert(0, d + 1 - digits.size(), '0');
  if (d > 0) digits.insert(digits.size() - d, 1, '.');
  return digits;
}

// The quick path's exact quotient, for digit strings beyond 2^53: random ones, and ones whose
// value lies exactly halfway between two doubles (odd multiples of 5^d times a power of two,
// with 54 significant bits), where only the last digit's rounding to even decides.
TEST(ParseRealTest, LongPlainNumbersRoundAsFromChars) {
  std::mt19937_64 random(kSeed);
  std::vector<std::string> tokens;
  for (int trial = 0; trial < kTrials; ++trial) {
    const uint64_t w =
        (uint64_t{1} << 53) + random() % (100000000000000000ull - (uint64_t{1} << 53));
    tokens.push_back(plain_decimal(w, static_cast<int>(random() % 18)));
  }
  for (int d = 0; d <= 17; ++d) {
    uint64_t five = 1;
    for (int i = 0; i < d; ++i) five *= 5;
    for (uint64_t odd = (uint64_t{1} << 53) + 1; odd < (uint64_t{1} << 53) + 400; odd += 2) {
      for (uint64_t scaled = odd; scaled <= 100000000000000000ull / five; scaled *= 2) {
        // w = scaled * 5^d: w / 10^d = scaled / 2^d, 54 significant bits, the last one set.
        if (scaled * five > (uint64_t{1} << 53)) tokens.push_back(plain_decimal(scaled * five, d));
      }
    }
  }
  for (const std::string& token : tokens) {
    for (const std::string& signed_token : {token, "-" + token}) {
      double expected = 0.0;
      std::from_chars(signed_token.data(), signed_token.data() + signed_token.size(), expected);
      double quick = 0.0;
      ASSERT_EQ(parse_plain_real(signed_token, quick), signed_token.size()) << signed_token;
      ASSERT_EQ(std::bit_cast<uint64_t>(quick), std::bit_cast<uint64_t>(expected))
          << signed_token << " read as " << std::hexfloat << quick << ", from_chars gives "
          << expected;
    }
  }
}

TEST(ParseRealTest, AgreesWithFromCharsOnTheFirst17Digits) { cross_check_reals(30); }

// The reader's own quick way for plain numbers, between blanks, tabs and commas.
TEST(ParseRealTest, ReaderAgreesWithFromChars) {
  std::mt19937_64 random(kSeed);
  constexpr int kValues = 20000;
  std::string input;
  std::vector<double> expected;
  for (int i = 0; i < kValues; ++i) {
    const RandomReal r = random_real(random, 17);
    input += r.token;
    input += " \t,\n"[random() % 4];
    if (random() % 2 == 0) input += ' ';
    double value = 0.0;
    std::from_chars(r.oracle.data(), r.oracle.data() + r.oracle.size(), value);
    expected.push_back(value);
  }
  std::istringstream in(input);
  std::ostringstream err;
  Diagnostics diag(err);
  StreamLineSource source(in, "data.txt", diag);
  RecordReader reader(source, diag);
  reader.begin();
  for (int i = 0; i < kValues; ++i) {
    double value = -7.5;
    reader.real(value);
    ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(expected[i]))
        << "value " << i << " read as " << std::hexfloat << value << ", from_chars gives "
        << expected[i];
  }
  EXPECT_EQ(err.str(), "");
}

TEST(ParseIntegerTest, AgreesWithFromCharsAndClampsTo32Bits) {
  std::mt19937_64 random(kSeed);
  std::uniform_int_distribution<int64_t> near_limits(-(int64_t{1} << 33), int64_t{1} << 33);
  for (int trial = 0; trial < kTrials; ++trial) {
    const int64_t number = near_limits(random);
    std::string token = random() % 2 == 0 ? "" : "+";
    if (number < 0) token += '-';
    token.append(random() % 3, '0');
    token += std::to_string(number < 0 ? -number : number);
    const int64_t clamped = std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
    const IntegerValue read = parse_integer(token);
    ASSERT_EQ(read.value, clamped) << token;
    ASSERT_EQ(read.out_of_range, clamped != number) << token;
    ASSERT_EQ(read.bad_bytes, 0) << token;
  }
}

}  // namespace
}  // namespace dgsel
