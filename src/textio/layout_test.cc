/*
 * Checks the bytes that append_integer_field, append_fixed_field and write_layout append to a
 * string, using literal expectations and a second, slower formatter as a reference. Small wrappers
 * hand these functions an empty string, so a comparison sees exactly one field or one layout's
 * output. Hand-written tables fix the chosen edge cases. Random and near-tie doubles then go
 * through both the real formatter and plain_fixed_field, and expect_plain reports a difference.
 * The layout tests build on this: numbers() uses fixed_field for its expected text, so a fault in
 * field formatting can surface there too.
 */
#include "textio/layout.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace dgsel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Shift-JIS texts of the report: "♂     = ", "選抜個体             = ",
// "形質１，形質２，..." and "♂候補個体".
constexpr char kMale[] = "\x81\x89     = ";
constexpr char kSelectedLabel[] = "\x91\x49\x94\xb2\x8c\xc2\x91\xcc             = ";
constexpr char kTraitNames[] =
    "\x8c\x60\x8e\xbf\x82\x50\x81\x43\x8c\x60\x8e\xbf\x82\x51\x81\x43...";
constexpr char kMaleCandidates[] = "\x81\x89\x8c\xf3\x95\xe2\x8c\xc2\x91\xcc";

// The item kind is spelled out at the call, because it matters as much as the value: I(3) in a
// fixed-point field gives asterisks, while R(3) prints as a number.
OutItem T(std::string_view bytes) { return OutItem::text(bytes); }
OutItem I(int32_t value) { return OutItem::integer(value); }
OutItem R(double value) { return OutItem::real(value); }

std::string integer_field(int32_t value, int width) {
  std::string out;
  append_integer_field(out, value, width);
  return out;
}

std::string fixed_field(double value, int width, int decimals) {
  std::string out;
  append_fixed_field(out, value, width, decimals);
  return out;
}

// A number that does not fit turns the whole field into asterisks instead of being cut: 123 in
// width 2 gives "**". Width 0 leaves no room even for asterisks, so the result is empty.
TEST(IntegerField, Cases) {
  struct Case {
    int32_t value;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {0, 10, "         0"},
      {-5, 10, "        -5"},
      {2147483647, 10, "2147483647"},   // the widest positive fills the field
      {-999999999, 10, "-999999999"},   // nine digits and the sign fit
      {-1000000000, 10, "**********"},  // ten digits and the sign do not
      {INT32_MIN, 10, "**********"},
      {INT32_MIN, 11, "-2147483648"},
      {123, 2, "**"},
      {7, 1, "7"},
      {7, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(integer_field(c.value, c.width), c.expected) << c.value << " in " << c.width;
  }
}

// Rounding at the last decimal comes first and the 16-digit limit after it, by cutting.
// 123456789012.34375 has 12 integer digits, so four decimals are left within the limit: the fifth,
// a 5, prints as "0" and does not push .3437 up to .3438.
TEST(FixedField, Cases) {
  struct Case {
    double value;
    int width;
    int decimals;
    const char* expected;
  };
  const Case cases[] = {
      // Values of the report.
      {1.0, 12, 5, "     1.00000"},
      {0.999999, 12, 5, "     1.00000"},
      {0.000004, 12, 5, "     0.00000"},
      {0.5, 10, 5, "   0.50000"},
      {0.5, 12, 5, "     0.50000"},
      {1.41421356, 10, 5, "   1.41421"},
      {-0.07, 10, 5, "  -0.07000"},
      // Zeros and values that round to zero carry no sign.
      {0.0, 10, 5, "   0.00000"},
      {-0.0, 10, 5, "   0.00000"},
      {-0.000004, 10, 5, "   0.00000"},
      {-0.000006, 10, 5, "  -0.00001"},
      {5e-324, 10, 5, "   0.00000"},
      {-5e-324, 10, 5, "   0.00000"},
      // Exact ties of the binary value: the even digit is kept.
      {0.015625, 10, 5, "   0.01562"},  // 1/64: 0.015625|0
      {0.046875, 10, 5, "   0.04688"},  // 3/64: 0.046875|0
      {0.125, 10, 2, "      0.12"},
      {0.375, 10, 2, "      0.38"},
      {2.5, 10, 0, "        2."},
      {3.5, 10, 0, "        4."},
      // Ties only in the 18-digit expansion, which is what decides: the double nearest
      // 0.000155 is 0.000154999999999999999974 (below), its expansion 1.55000000000000000e-4.
      {0.000155, 10, 5, "   0.00016"},
      {0.003225, 10, 5, "   0.00322"},    // 0.003225000000000000002 (above), tie -> even
      {1.000135, 10, 5, "   1.00014"},    // 1.000134999999999996 (below), tie -> even
      {1.001085, 10, 5, "   1.00108"},    // 1.001085000000000003 (above), tie -> even
      {100.000045, 10, 5, " 100.00004"},  // 100.0000450000000000007 (above), tie -> even
      // Just off a tie: 0.000015 is 1.50000000000000004e-5, 0.999995 is 9.99994999...e-1.
      {0.000015, 10, 5, "   0.00002"},
      {0.000005, 10, 5, "   0.00001"},
      {-0.000005, 10, 5, "  -0.00001"},
      {0.999995, 10, 5, "   0.99999"},
      // Carries into a new integer digit, and the asterisk limits.
      {9.999995, 10, 5, "  10.00000"},  // 9.99999500000000019
      {9999.99999, 10, 5, "9999.99999"},
      {-999.99999, 10, 5, "-999.99999"},
      {9999.999995, 10, 5, "**********"},  // 9999.99999500000013 rounds to 10000
      {9999.999995, 12, 5, " 10000.00000"},
      {-999.999995, 10, 5, "**********"},  // rounds to -1000
      {12345.6, 10, 5, "**********"},
      {-1234.5, 10, 5, "**********"},
      {99999.999995, 12, 5, "100000.00000"},  // 99999.9999950000056 fills the field
      {99999.5, 10, 0, "   100000."},         // exact tie, 9 odd -> up
      {1.7976931348623157e308, 10, 5, "**********"},
      // The "0" before the point only where there is room for it.
      {0.5, 6, 5, ".50000"},
      {-0.5, 7, 5, "-.50000"},
      {-0.5, 8, 5, "-0.50000"},
      {0.5, 5, 5, "*****"},
      // At most 16 significant digits; later positions print "0".
      {123456789012.34375, 20, 5, "  123456789012.34370"},
      {1e20, 30, 5, "   100000000000000000000.00000"},
      // 2^70 = 1180591620717411303424: 18 digits 118059162071741130, then 16 kept.
      {1180591620717411303424.0, 30, 5, "  1180591620717411000000.00000"},
      // 0.1 = 0.1000000000000000055511...: 18 digits 100000000000000006, then 16 kept.
      {0.1, 30, 25, "   0.1000000000000000000000000"},
      // Not finite: from the left edge, keeping the padding.
      {kInf, 10, 5, "Inf       "},
      {-kInf, 10, 5, "-Inf      "},
      {kNaN, 10, 5, "NaN       "},
      {std::copysign(kNaN, -1.0), 10, 5, "-NaN      "},
      {-kInf, 3, 0, "***"},
      {1.0, 0, 5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fixed_field(c.value, c.width, c.decimals), c.expected)
        << c.value << " in " << c.width << "." << c.decimals;
  }
}

// A deliberately plain rendering to check against: the 18-digit expansion laid out as
// integer and fraction strings, rounded as a decimal string.
std::string plain_fixed_field(double value, int width, int decimals) {
  // Both counts must be non-negative, since a negative int would become a huge size_t here.
  const size_t w = width;
  const size_t d = decimals;
  if (!std::isfinite(value)) {
    // signbit is used because a comparison with zero is false for a NaN, which would lose the sign
    // of "-NaN".
    std::string text = std::signbit(value) ? "-" : "";
    text += std::isnan(value) ? "NaN" : "Inf";
    // The check comes before the resize, which would otherwise cut "-Inf" to "-In" in a field of
    // width 3 instead of giving "***".
    if (text.size() > w) return std::string(w, '*');
    text.resize(w, ' ');
    return text;
  }
  // The longest text is one digit, the point, 17 digits, "e", a sign and three exponent digits: 24
  // bytes. The conversion therefore has room, and its error code need not be looked at.
  char buffer[40];
  // A precision of 17 gives 18 significant digits. All later rounding works on these and no longer
  // on the binary value, so a double just off a tie can become an exact tie here. The sign is left
  // out and put back at the end.
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                  std::chars_format::scientific, 17)
                        .ptr;
  const std::string scientific(static_cast<const char*>(buffer), end);
  // Joins the digit before the point with the 17 after it, so digits[k] has the place value
  // 10^(exponent - k).
  const std::string digits = scientific.substr(0, 1) + scientific.substr(2, 17);
  const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));

  std::string integer_part;
  std::string fraction;
  if (exponent >= 0) {
    integer_part = digits.substr(0, exponent + 1);
    // Pads integers longer than the expansion: 1e20 needs 21 digits, and substr supplies 18.
    integer_part.resize(exponent + 1, '0');
    // Without the guard, substr would throw once the integer part is longer than the 18 digits.
    if (exponent + 1 < 18) fraction = digits.substr(exponent + 1);
  } else {
    integer_part = "0";
    // 0.015625 is 1.5625e-2, so one zero goes in front and the fraction reads "015625000...".
    fraction = std::string(-exponent - 1, '0') + digits;
  }
  // Must be taken before the resize below, which cuts these digits off.
  std::string dropped = fraction.size() > d ? fraction.substr(d) : "";
  fraction.resize(d, '0');
  std::string kept = integer_part + fraction;
  if (!dropped.empty()) {
    // Looks past the first dropped digit: a non-zero digit there puts the value above the tie.
    const bool more = dropped.find_first_not_of('0', 1) != std::string::npos;
    // integer_part has at least one digit, so kept is not empty even with no decimals; 2.5 then
    // looks at its "2", stays even and prints "2.".
    const bool odd = (kept.back() - '0') % 2 == 1;
    // With five decimals, 0.015625 keeps "001562" and drops "5000...": an exact tie after an even
    // 2, so it stays. 0.046875 keeps "004687", and the odd 7 goes up to 8.
    if (dropped[0] > '5' || (dropped[0] == '5' && (more || odd))) {
      // The carry turns trailing nines into zeros and stops just after the digit to raise. For
      // 9.999995 with five decimals all of "999999" is nines, so i reaches 0 and a new leading 1
      // gives "1000000", printed as 10.00000.
      size_t i = kept.size();
      while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
      if (i == 0) {
        kept.insert(kept.begin(), '1');
      } else {
        ++kept[i - 1];
      }
    }
  }
  // Searched after rounding, so that a carry into a new digit counts as the first significant one.
  // npos means the value rounded to zero.
  const size_t first = kept.find_first_not_of('0');
  if (first != std::string::npos) {
    // Zeroes what lies past the 16th significant digit without rounding again. For 0.1 with 25
    // decimals the expansion 100000000000000006 loses its final 6.
    for (size_t i = first + 16; i < kept.size(); ++i) kept[i] = '0';
  }
  // The split is counted from the right, because a carry may have made the integer part one digit
  // longer.
  std::string whole = kept.substr(0, kept.size() - d);
  // For a value below one the search gives npos and erase removes everything, leaving whole empty.
  // The optional "0" is decided further down.
  whole.erase(0, whole.find_first_not_of('0'));
  // A negative value that rounded to zero prints without its sign: -0.000004 with five decimals is
  // 0.00000.
  const bool minus = std::signbit(value) && first != std::string::npos;
  std::string text = (minus ? "-" : "") + whole + "." + kept.substr(kept.size() - d);
  // The zero needs a spare column and goes after the sign: "-.50000" has 7 bytes, so width 8 gives
  // "-0.50000" and width 7 leaves it as it is.
  if (whole.empty() && text.size() < w) text.insert(minus ? 1 : 0, "0");
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

struct Format {
  int width;
  int decimals;
};
// The mix reaches different paths: no decimals, more decimals than the 18-digit expansion can
// fill, and {6, 5}, where ".50000" fits but a sign or an integer digit already forces asterisks.
constexpr Format kFormats[] = {{10, 5}, {12, 5},  {10, 2},  {8, 0},
                               {24, 9}, {30, 19}, {40, 25}, {6, 5}};

// Equal results return before the message is built, as the tests below come here hundreds of
// thousands of times. The bit pattern in the message identifies the exact double.
void expect_plain(double value, const Format& format) {
  const std::string got = fixed_field(value, format.width, format.decimals);
  const std::string want = plain_fixed_field(value, format.width, format.decimals);
  if (got == want) return;
  char name[96];
  std::snprintf(name, sizeof name, "%.17g (0x%016" PRIx64 ") in %d.%d", value,
                std::bit_cast<uint64_t>(value), format.width, format.decimals);
  ADD_FAILURE() << name << ": got '" << got << "', want '" << want << "'";
}

// from_chars gives the double nearest to the text whatever the locale. Its error code is ignored
// and a failed parse returns 0, so callers must pass well-formed numbers without a leading "+".
double parse(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

TEST(FixedField, MatchesPlainRoundingOnRandomValues) {
  // The fixed seed repeats the same engine sequence on every run, so a failure can be reproduced.
  std::mt19937_64 random(20240307);
  std::uniform_int_distribution<int> binary_exponent(-45, 60);
  for (int n = 0; n < 200000; ++n) {
    // The shift leaves 53 random bits and the OR sets the top one, so the mantissa lies in [2^52,
    // 2^53) and converts to double exactly.
    const uint64_t mantissa = (random() >> 11) | (uint64_t{1} << 52);
    // Taking 52 off the exponent puts the value in [2^e, 2^(e+1)) for the drawn e. This spans
    // values that vanish at five decimals up to 19-digit integers.
    double value = std::ldexp(static_cast<double>(mantissa), binary_exponent(random) - 52);
    if (random() & 1) value = -value;
    expect_plain(value, kFormats[n % std::size(kFormats)]);
  }
}

TEST(FixedField, MatchesPlainRoundingOnBinaryTies) {
  // k / 2^n with k odd: exact ties at the last decimal for many (n, decimals).
  std::mt19937_64 random(7);
  for (int n = 0; n < 100000; ++n) {
    const int shift = 1 + static_cast<int>(random() % 30);
    // An odd k cannot be reduced against the power of two, so the value has exactly `shift`
    // decimals and ends in 5. It is a tie when shift is one more than the format's decimals: 3/64
    // = 0.046875 at five.
    const uint64_t k = (random() % (uint64_t{1} << 24)) | 1;
    const double value = std::ldexp(static_cast<double>(k), -shift);
    expect_plain((random() & 1) ? -value : value, kFormats[n % std::size(kFormats)]);
  }
}

TEST(FixedField, MatchesPlainRoundingNearDecimalTies) {
  // The doubles around (q + 1/2) * 10^-d, where the 18-digit expansion may turn a value
  // just off the tie into an exact one.
  std::mt19937_64 random(11);
  for (int n = 0; n < 20000; ++n) {
    const Format& format = kFormats[n % std::size(kFormats)];
    // A third of the rounds use a small q, so that short values with few significant digits are
    // covered as well as long ones.
    const uint64_t q = random() % (n % 3 == 0 ? 1000 : 100000000000);
    // Building the tie as text avoids rounding errors from double arithmetic: q = 12 with five
    // decimals gives "125e-6", which is 12.5 units of the last decimal.
    const double tie = parse(std::to_string(q) + "5e-" + std::to_string(format.decimals + 1));
    double value = tie;
    // Starting three doubles below the tie, the seven passes cover three neighbours on either side
    // and the nearest double itself.
    for (int step = 0; step < 3; ++step) value = std::nextafter(value, 0.0);
    for (int step = 0; step < 7; ++step) {
      expect_plain(value, format);
      expect_plain(-value, format);
      value = std::nextafter(value, kInf);
    }
  }
}

TEST(FixedField, MatchesPlainRoundingNearLimitsAndCarries) {
  const char* const around[] = {"9999.99999",        "9999.999995",  "-999.99999", "-999.999995",
                                "99999.999995",      "-9999.999995", "9.999995",   "0.999995",
                                "99999.5",           "0.000005",     "0.0000005",  "1e15",
                                "999999999999999.5", "1e16"};
  for (const char* text : around) {
    double value = parse(text);
    for (int step = 0; step < 5; ++step) value = std::nextafter(value, 0.0);
    for (int step = 0; step < 11; ++step) {
      for (const Format& format : kFormats) expect_plain(value, format);
      // Moves away from zero for both signs. With the five steps towards zero before, the eleven
      // values are centred on the parsed one.
      value = std::nextafter(value, value < 0 ? -kInf : kInf);
    }
  }
}

std::string write(Layout layout, const std::vector<OutItem>& items, std::string_view eol = "\r\n") {
  std::string out;
  write_layout(out, layout, items, eol);
  return out;
}

TEST(WriteLayout, ReportAndConsoleLines) {
  struct Case {
    const char* name;
    Layout layout;
    std::vector<OutItem> items;
    std::string expected;
  };
  // Some literals are split between bytes and digits because a hex escape runs on through
  // following hex digits: "\x4e" and "03" in one literal would be read as a single escape.
  const Case cases[] = {
      {"heading from column 1",
       kHeadingLayout,
       {T(kMaleCandidates)},
       std::string(kMaleCandidates) + "\r\n"},
      {"column header, 50 bytes",
       kColumnHeaderLayout,
       {T("\x91\x49\x94\xb2"), T("\x8c\xc2\x91\xcc\x94\xd4\x8d\x86"), T("LP-\x89\xf0"),
        T("EBV1,  EBV2, ...")},
       // " 選抜   個体番号        LP-解     EBV1,  EBV2, ..."
       " \x91\x49\x94\xb2   \x8c\xc2\x91\xcc\x94\xd4\x8d\x86        LP-\x89\xf0     EBV1,  EBV2,"
       " ...\r\n"},
      {"candidate with two traits, 50 bytes",
       kCandidateLayout,
       {T("S"), I(4), R(0.5), R(4.0), R(0.8)},
       "   S           4       0.50000   4.00000   0.80000\r\n"},
      {"unselected candidate",
       kCandidateLayout,
       {T(" "), I(2), R(0.0), R(2.0), R(-0.3)},
       "               2       0.00000   2.00000  -0.30000\r\n"},
      {"widest fields touch",
       kCandidateLayout,
       {T("S"), I(2147483647), R(99999.99999), R(9999.99999), R(-999.99999)},
       "   S  2147483647   99999.999999999.99999-999.99999\r\n"},
      {"value line of LP type 0, three traits, 43 bytes",
       kValueLineLayout,
       {T(kMale), R(1.41421356), R(0.55642), R(-0.1258)},
       std::string("    ") + kMale + "   1.41421   0.55642  -0.12580\r\n"},
      {"value line with a 23-byte label",
       kValueLineLayout,
       {T(kSelectedLabel), R(4.5), R(0.35)},
       std::string("    ") + kSelectedLabel + "   4.50000   0.35000\r\n"},
      {"NaN as the last field keeps its padding",
       kValueLineLayout,
       {T(kMale), R(std::copysign(kNaN, -1.0))},
       std::string("    ") + kMale + "-NaN      \r\n"},
      {"trait header, two groups: 16 blanks",
       kTraitHeader2Layout,
       {T(kTraitNames)},
       std::string(16, ' ') + kTraitNames + "\r\n"},
      {"trait header, one group: 30 blanks",
       kTraitHeader1Layout,
       {T(kTraitNames)},
       std::string(30, ' ') + kTraitNames + "\r\n"},
      {"fewer items: the line ends after the last",
       kCandidateLayout,
       {T("S"), I(4)},
       "   S           4\r\n"},
      {"only the mark", kCandidateLayout, {T("S")}, "   S\r\n"},
      {"no items: the blank moves write nothing", kTraitHeader2Layout, {}, "\r\n"},
      {"time stamp, 47 bytes",
       kTimeStampLayout,
       {T(" \x89\x89\x8e\x5a\x8a\x4a\x8e\x6e\x8e\x9e\x8d\x8f  =  "), T("2024"), T("\x94\x4e"),
        T("03"), T("\x8c\x8e"), T("07"), T("\x93\xfa"), T("09"), T("\x8e\x9e"), T("05"),
        T("\x95\xaa"), T("07.12"), T("\x95\x62")},
       // " 演算開始時刻  =  2024年03月07日09時05分07.12秒"
       " \x89\x89\x8e\x5a\x8a\x4a\x8e\x6e\x8e\x9e\x8d\x8f  =  2024\x94\x4e"
       "03\x8c\x8e"
       "07\x93\xfa"
       "09\x8e\x9e"
       "05\x95\xaa"
       "07.12\x95\x62\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(write(c.layout, c.items), c.expected) << c.name;

  // These sizes check the byte counts claimed in the case names, plus two bytes for "\r\n" or one
  // for "\n". The cases are picked by position, so new ones must not shift entries 2 and 5 or
  // follow the time stamp.
  EXPECT_EQ(write(kCandidateLayout, cases[2].items).size(), 50u + 2);
  EXPECT_EQ(write(kValueLineLayout, cases[5].items).size(), 43u + 2);
  EXPECT_EQ(write(kTimeStampLayout, cases[std::size(cases) - 1].items, "\n").size(), 47u + 1);
}

std::vector<OutItem> numbered_reals(int first, int last) {
  std::vector<OutItem> items;
  for (int k = first; k <= last; ++k) items.push_back(R(k));
  return items;
}

// Width 10 with 5 decimals matches the repeated fixed-point fields of the two layouts that use it
// below.
std::string numbers(int first, int last) {
  std::string text;
  for (int k = first; k <= last; ++k) text += fixed_field(k, 10, 5);
  return text;
}

TEST(WriteLayout, RestartsFromTheFirstEntryWhenItemsRemain) {
  // Value line with twelve values: the second line's text field takes value 11 and writes
  // nothing; its first fixed-point field takes value 12.
  std::vector<OutItem> values = {T(kMale)};
  for (const OutItem& item : numbered_reals(1, 12)) values.push_back(item);
  EXPECT_EQ(write(kValueLineLayout, values), std::string("    ") + kMale + numbers(1, 10) + "\r\n" +
                                                 "    " + numbers(12, 12) + "\r\n");

  // Candidate with twelve EBVs: EBV 11 meets the text field, EBV 12 the integer field.
  std::vector<OutItem> candidate = {T("S"), I(4), R(0.5)};
  for (const OutItem& item : numbered_reals(1, 12)) candidate.push_back(item);
  // The second line's five blanks are the three before the text field and the two before the
  // integer field, with nothing from the text between them. The real value 12 then fills the
  // ten-column integer field with asterisks.
  EXPECT_EQ(write(kCandidateLayout, candidate),
            "   S           4       0.50000" + numbers(1, 10) + "\r\n" + "     **********\r\n");

  // The time stamp layout takes any number of texts, thirteen to a line.
  std::vector<OutItem> letters;
  for (int k = 0; k < 14; ++k) letters.push_back(T("ab"));
  std::string thirteen;
  for (int k = 0; k < 13; ++k) thirteen += "ab";
  EXPECT_EQ(write(kTimeStampLayout, letters, "\n"), thirteen + "\nab\n");
}

TEST(WriteLayout, RepeatCoversTheNextEntryOnly) {
  using Kind = LayoutEntry::Kind;
  const LayoutEntry layout[] = {
      {Kind::kRepeat, 2}, {Kind::kInteger, 2}, {Kind::kBlank, 1}, {Kind::kInteger, 3}};
  // The two repeats give " 1" and " 2", then one blank and "  3". Had the repeat covered the
  // entries after it too, the blank would already stand between 1 and 2.
  EXPECT_EQ(write(layout, {I(1), I(2), I(3)}), " 1 2   3\r\n");
  // With the items used up, the line ends inside the repeat and the pending blank is not written.
  EXPECT_EQ(write(layout, {I(1)}), " 1\r\n");
}

TEST(WriteLayout, FieldGivenAnotherKindOfItem) {
  // A fixed-point field given a text or an integer fills with asterisks.
  const LayoutEntry fixed_only[] = {{LayoutEntry::Kind::kFixed, 6, 2}};
  // One field per line means three items make three lines, and a mismatched item is used up
  // instead of being offered again.
  EXPECT_EQ(write(fixed_only, {T("x"), I(3), R(1.5)}), "******\r\n******\r\n  1.50\r\n");
  // An integer field given a text does too; a text field given a number writes nothing.
  const LayoutEntry text_then_integer[] = {{LayoutEntry::Kind::kText},
                                           {LayoutEntry::Kind::kInteger, 3}};
  // The text field uses up the 1 silently, so the integer field receives "ab" and shows asterisks.
  EXPECT_EQ(write(text_then_integer, {I(1), T("ab")}), "***\r\n");
}

TEST(WriteLayout, AppendsAndStartsEveryWriteAfresh) {
  std::string out = "kept";
  write_layout(out, kCandidateLayout, std::vector<OutItem>{T("S"), I(1)}, "\n");
  write_layout(out, kHeadingLayout, std::vector<OutItem>{T("x")}, "\n");
  // The second write begins at its own layout's first entry, whatever the first write left unused,
  // and earlier bytes of the string stay in place.
  EXPECT_EQ(out, "kept   S           1\nx\n");
}

// No entry here can use up the item, so restarting while items remain would never finish. The
// write must end after one line and leave the item unwritten.
TEST(WriteLayout, LayoutWithoutDataFieldsEndsAfterOneLine) {
  const LayoutEntry blanks_only[] = {{LayoutEntry::Kind::kBlank, 5}};
  EXPECT_EQ(write(blanks_only, {T("x")}), "\r\n");
}

}  // namespace
}  // namespace dgsel
