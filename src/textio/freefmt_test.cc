/*
 * Checks how free-format input becomes integers, reals and text fields, and how an output line is
 * built from texts and integers. Tables of small inputs are run through a Reading, which joins an
 * in-memory stream, the diagnostics and a RecordReader: a test calls begin(), asks for one item
 * per expected entry and compares the items. expect_diagnostics then compares the error text, the
 * counts per kind and the exit status. Items start from a marker value, so a null value shows as
 * the marker left in place. Separate tests cover slashes, the end of input, mixed item kinds and
 * skipping reals in bulk.
 */
#include "textio/freefmt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "textio/diag.h"
#include "textio/source.h"

namespace dgsel {
namespace {

// Short names for the kinds that table rows expect. After these a read goes on, up to the tenth
// error of one kind. The end of input is fatal and has its own test, so it has no short name.
constexpr DiagKind kBad = DiagKind::kBadByte;
constexpr DiagKind kQuoted = DiagKind::kQuotedNumber;
constexpr DiagKind kIntRange = DiagKind::kIntegerRange;
constexpr DiagKind kRange = DiagKind::kRealRange;
constexpr DiagKind kUnder = DiagKind::kRealUnderflow;

// The full line each diagnostic prints, naming the source.
std::string diag_line(DiagKind kind) {
  // The texts are spelled out here, not taken from the diagnostics code, so a change of wording or
  // severity there fails the tests. A new kind needs its own case: the default text matches no
  // expected output.
  switch (kind) {
    case DiagKind::kBadByte:
      return "dgsel: warning (4): a byte that cannot belong to a number is read as the digit 0: "
             "data.txt\n";
    case DiagKind::kQuotedNumber:
      return "dgsel: warning (4): a quoted value given for a number is ignored: data.txt\n";
    case DiagKind::kIntegerRange:
      return "dgsel: error (8): an integer beyond 32 bits is replaced by the nearest 32-bit "
             "value: data.txt\n";
    case DiagKind::kRealRange:
      return "dgsel: error (8): a real beyond the double range is replaced by the largest "
             "double: data.txt\n";
    case DiagKind::kRealUnderflow:
      return "dgsel: error (8): a non-zero real too small for a double is replaced by zero: "
             "data.txt\n";
    case DiagKind::kEndOfInput:
      return "dgsel: fatal (16): the input ended before the read had all its values: "
             "data.txt\n";
    default:
      return "unexpected kind\n";
  }
}

// The data file of one test: its lines, the reader over them and the diagnostics it gives.
struct Reading {
  // The input is copied into the stream, so the view passed in need not outlive this call.
  explicit Reading(std::string_view input)
      : in(std::string(input)), source(in, "data.txt", diag), reader(source, diag) {}

  // Members are built in the order declared, and that order matters: diag needs err, source needs
  // in and diag, and reader needs source and diag. The reader keeps references to its neighbours,
  // so a Reading must stay where it was built.
  std::istringstream in;
  std::ostringstream err;
  Diagnostics diag{err};
  StreamLineSource source;
  RecordReader reader;
};

// Checks the error stream line for line, the counts per kind and the exit status.
void expect_diagnostics(const Reading& reading, const std::vector<DiagKind>& kinds,
                        std::string_view name) {
  // Everything expected is derived from the list of kinds. It fits only runs with at most five
  // reports of one kind, because later warnings are counted but not printed, while this loop adds
  // a line for each.
  std::string lines;
  std::array<long long, kDiagKindCount> counts{};
  int status = 0;
  for (DiagKind kind : kinds) {
    lines += diag_line(kind);
    ++counts[static_cast<int>(kind)];
    // The worst report decides the status: {kBad, kIntRange} gives kError and an empty list 0. A
    // fatal kind would be taken for an error here, so the end-of-input test checks its status
    // itself.
    status = std::max(status, kind == kBad || kind == kQuoted ? kWarning : kError);
  }
  EXPECT_EQ(reading.err.str(), lines) << name;
  EXPECT_EQ(reading.diag.counts, counts) << name;
  EXPECT_EQ(reading.diag.exit_status, status) << name;
}

// Every item starts with a value of its own, so that an item a read leaves alone shows.
constexpr int32_t kIntegerBefore = 99;
constexpr double kRealBefore = -7.5;

// The length of `expected` also sets how many integers the read asks for, so anything in the input
// past that must stay unread and unreported.
struct IntegerCase {
  std::string_view name;
  std::string_view input;
  std::vector<int32_t> expected;  // one item each, read by one read
  // One entry per report, in the order raised: "abc" lists kBad three times, and "2147483648x"
  // lists the bad byte before the range error because integer() reports them in that order.
  std::vector<DiagKind> diags;
};

// In "5, ,7" the first comma only closes the 5, and the second finds no value before it, so it is
// a null value and the item stays 99. In integers a point is a bad byte read as the digit 0, so
// "3.0" is 3, 0, 0 = 300. "+2*5" does not begin with a digit, so it holds no repeat count: the
// star becomes a 0 and gives 205. The string with Shift-JIS bytes is split before its 6 because a
// hex escape takes in every hex digit that follows it.
const IntegerCase kIntegerCases[] = {
    {"values over two lines", "1\n2 3\n", {1, 2, 3}, {}},
    {"blank comma blank is a null value", "5, ,7", {5, kIntegerBefore, 7}, {}},
    {"slash keeps the rest", "5 / 6", {5, kIntegerBefore, kIntegerBefore}, {}},
    {"slash right after a value", "5/6", {5, kIntegerBefore}, {}},
    {"slash after a comma", "5,/ 6", {5, kIntegerBefore, kIntegerBefore}, {}},
    {"slash first", "/ 5", {kIntegerBefore, kIntegerBefore}, {}},
    {"comment after the value", "20  number of traits", {20}, {}},
    {"values past the read are not read", "1 2 3 4x", {1, 2, 3}, {}},
    {"tabs and commas separate", "1\t2,3", {1, 2, 3}, {}},
    {"comma at the start is a null value", ",5", {kIntegerBefore, 5}, {}},
    {"two commas at the start", ",,5", {kIntegerBefore, kIntegerBefore, 5}, {}},
    {"two commas after a value", "5,,7", {5, kIntegerBefore, 7}, {}},
    {"comma on the next line separates", "5\n,7", {5, 7}, {}},
    {"comma past blank lines separates", "5\n\n  ,\n7", {5, 7}, {}},
    {"second comma on the next line is null", "5,\n,7", {5, kIntegerBefore, 7}, {}},
    {"empty and blank lines passed over", "\n   \n\t\n5", {5}, {}},
    {"CR before LF dropped", "5\r\n6\r\n", {5, 6}, {}},
    {"CR ending the last line is a bad byte", "5\r", {50}, {kBad}},
    {"point read as a digit", "3.0", {300}, {kBad}},
    {"letter read as a digit", "12a", {120}, {kBad}},
    {"letters only", "abc", {0}, {kBad, kBad, kBad}},
    {"two minus signs", "--5", {-5}, {}},
    {"plus then minus", "+-5", {-5}, {}},
    {"sign after a digit", "0-5", {5}, {kBad}},
    {"sign after a leading zero of a negative", "-0-5", {-5}, {kBad}},
    {"leading zeros", "007", {7}, {}},
    {"many leading zeros", "0000000000000000000012", {12}, {}},
    {"plus alone", "+", {0}, {}},
    {"minus alone", "-", {0}, {}},
    {"point alone", ".", {0}, {kBad}},
    {"Shift-JIS bytes are not separators",
     "5\x81\x40"
     "6",
     {5006},
     {kBad, kBad}},
    {"largest", "2147483647", {2147483647}, {}},
    {"smallest", "-2147483648", {-2147483647 - 1}, {}},
    {"one past the largest", "2147483648", {2147483647}, {kIntRange}},
    {"one past the smallest", "-2147483649", {-2147483647 - 1}, {kIntRange}},
    {"twenty digits", "99999999999999999999", {2147483647}, {kIntRange}},
    {"bad byte making it too large", "2147483648x", {2147483647}, {kBad, kIntRange}},
    {"repeated value", "3*4", {4, 4, 4}, {}},
    {"repeated value then another", "2*3 4", {3, 3, 4}, {}},
    {"repeated null values", "2* 8", {kIntegerBefore, kIntegerBefore, 8}, {}},
    {"repeated nulls with their comma", "2*,8", {kIntegerBefore, kIntegerBefore, 8}, {}},
    {"repeated nulls at line end", "2*\n8", {kIntegerBefore, kIntegerBefore, 8}, {}},
    {"zero copies", "0*5 7", {7}, {}},
    {"zero null values", "0* 7", {7}, {}},
    {"one warning per copy", "2*1x", {10, 10}, {kBad, kBad}},
    {"repeat count without limit", "99999999999999999999999*6", {6, 6, 6}, {}},
    {"star without count", "*5", {5}, {kBad}},
    {"signed count is no count", "+2*5", {205}, {kBad}},
    {"quoted value keeps the item", "'5' 6", {kIntegerBefore, 6}, {kQuoted}},
    {"double-quoted value", "\"5\",6", {kIntegerBefore, 6}, {kQuoted}},
    {"bytes after the closing mark", "'5'6", {kIntegerBefore, 6}, {kQuoted}},
    {"quoted value repeated", "2*'5'", {kIntegerBefore, kIntegerBefore}, {kQuoted, kQuoted}},
};

// One begin() serves the whole row, so the state after a comma and the copies of "r*v" carry over
// from item to item. The calls run outside reading(): an unexpected fatal diagnostic leaves as a
// ReadStopped exception and fails the test.
TEST(RecordReaderTest, Integers) {
  for (const IntegerCase& c : kIntegerCases) {
    Reading reading(c.input);
    std::vector<int32_t> items(c.expected.size(), kIntegerBefore);
    reading.reader.begin();
    for (int32_t& item : items) reading.reader.integer(item);
    EXPECT_EQ(items, c.expected) << c.name;
    expect_diagnostics(reading, c.diags, c.name);
  }
}

struct RealCase {
  std::string_view name;
  // An owning string, unlike in the other tables, because one row builds its input from 400 zeros
  // and a view of that temporary would dangle.
  std::string input;
  std::vector<double> expected;  // compared bit for bit: signed zeros and NaNs count
  std::vector<DiagKind> diags;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Unlike in integers, only one leading sign is free: the second sign of "--5" is a bad byte, read
// as 0. A sign after the digits opens an exponent, so "1.5-3" is 0.0015. Bad bytes count as zeros
// in the exponent too: "1.5E1x" has exponent 10 and "1.5E+-3" has 03. Half the smallest denormal
// is about 2.47e-324, so 2e-324 falls to zero with an underflow error while 3e-324 rounds up
// without one.
const RealCase kRealCases[] = {
    {"repeated value", "3*0.5", {0.5, 0.5, 0.5}, {}},
    {"repeated null values", "2*", {kRealBefore, kRealBefore}, {}},
    {"D exponent", "1.5D2", {150.0}, {}},
    {"signed e exponent", "1.5e+2", {150.0}, {}},
    {"point without decimals", "150.", {150.0}, {}},
    {"no point", "150", {150.0}, {}},
    {"lower-case d", "1.5d2", {150.0}, {}},
    {"Q exponent", "1.5Q2", {150.0}, {}},
    {"lower-case q with sign", "1.5q+2", {150.0}, {}},
    {"exponent without point", "15E1", {150.0}, {}},
    {"exponent with leading zero", "1.5E+02", {150.0}, {}},
    {"leading zero and plus", "+0150", {150.0}, {}},
    {"sign-only exponent", "1.5-3", {0.0015}, {}},
    {"plus-only exponent", "1.5+2", {150.0}, {}},
    {"sign-only exponent without point", "1500-1", {150.0}, {}},
    {"whole number", "12", {12.0}, {}},
    {"no digit before the point", ".5", {0.5}, {}},
    {"negative without digit before the point", "-.5", {-0.5}, {}},
    {"point alone", ".", {0.0}, {}},
    {"minus alone", "-", {-0.0}, {}},
    {"plus alone", "+", {0.0}, {}},
    {"minus and point", "-.", {-0.0}, {}},
    {"negative zero", "-0", {-0.0}, {}},
    {"negative zero with decimals", "-0.000", {-0.0}, {}},
    {"second leading sign", "+-5", {5.0}, {kBad}},
    {"two minus signs", "--5", {-5.0}, {kBad}},
    {"letter E before any digit", "E5", {5.0}, {kBad}},
    {"bad byte then exponent", "xE5", {0.0}, {kBad}},
    {"letter then digits", "12a", {120.0}, {kBad}},
    {"second point", "1.2.3", {1.203}, {kBad}},
    {"bad byte in the exponent", "1.5E1x", {1.5e10}, {kBad}},
    {"second exponent sign", "1.5E+-3", {1.5e3}, {kBad}},
    {"exponent letter without digits", "1.5E", {1.5}, {}},
    {"exponent sign without digits", "1.5-", {1.5}, {}},
    {"exponent letter and sign without digits", "1.5e+", {1.5}, {}},
    {"D and minus without digits", "1.5D-", {1.5}, {}},
    {"Inf", "Inf", {kInf}, {}},
    {"INF negative", "-INF", {-kInf}, {}},
    {"inf with plus", "+iNf", {kInf}, {}},
    {"NaN", "NaN", {kNaN}, {}},
    {"nan negative", "-nan", {-kNaN}, {}},
    {"Inf then more bytes", "Infx", {0.0}, {kBad, kBad, kBad, kBad}},
    {"largest double", "1.7976931348623157e308", {DBL_MAX}, {}},
    {"just beyond the largest", "1.7976931348623159e308", {DBL_MAX}, {kRange}},
    {"overflow", "1e309", {DBL_MAX}, {kRange}},
    {"negative overflow", "-1e309", {-DBL_MAX}, {kRange}},
    {"huge exponent", "1e99999999999999999999", {DBL_MAX}, {kRange}},
    {"many digits beyond the range", "1" + std::string(400, '0') + ".5", {DBL_MAX}, {kRange}},
    {"underflow", "1e-400", {0.0}, {kUnder}},
    {"negative underflow", "-1e-400", {-0.0}, {kUnder}},
    {"below half the smallest denormal", "2e-324", {0.0}, {kUnder}},
    {"tiny exponent", "1e-99999999999999999999", {0.0}, {kUnder}},
    {"smallest denormal", "4.9e-324", {std::numeric_limits<double>::denorm_min()}, {}},
    {"rounds up to the smallest denormal",
     "3e-324",
     {std::numeric_limits<double>::denorm_min()},
     {}},
    {"denormal", "1e-310", {1e-310}, {}},
    {"zero with tiny exponent", "0e-400", {0.0}, {}},
    {"zero with huge exponent", "-0e999", {-0.0}, {}},
    // The whole value lies above the midpoint 1 + 2^-53 and would round up; its first 17
    // digits, 1.0000000000000001, lie below it and round to 1.
    {"only 17 digits count", "1.00000000000000011102230246251566", {1.0}, {}},
    {"later digits move the magnitude", "123456789012345678901", {1.2345678901234567e20}, {}},
    {"leading zeros are not significant", "0.000000000000000000000000000001234", {1.234e-30}, {}},
    {"one warning per copy", "2*1x", {10.0, 10.0}, {kBad, kBad}},
    {"quoted value keeps the item", "'1.5' 2", {kRealBefore, 2.0}, {kQuoted}},
};

// real() first tries take_plain_real and turns to next_value and parse_real when that takes
// nothing. A row sees only the result, so it holds whichever of the two paths reads its value.
TEST(RecordReaderTest, Reals) {
  for (const RealCase& c : kRealCases) {
    Reading reading(c.input);
    std::vector<double> items(c.expected.size(), kRealBefore);
    reading.reader.begin();
    for (double& item : items) reading.reader.real(item);
    for (size_t i = 0; i < items.size(); ++i) {
      // Comparing with == would accept 0.0 for -0.0 and would reject a NaN even when it is the
      // expected one, so the bit patterns are compared.
      EXPECT_EQ(std::bit_cast<uint64_t>(items[i]), std::bit_cast<uint64_t>(c.expected[i]))
          << c.name << ": item " << i << " is " << items[i];
    }
    expect_diagnostics(reading, c.diags, c.name);
  }
}

// "Inf" is special only as the whole value. Here all eight letters are bad bytes read as zeros,
// which gives 0.0. expect_diagnostics would wait for eight printed lines, so the count of eight
// and the five lines are checked apart.
TEST(RecordReaderTest, InfinityIsEightBadBytes) {
  Reading reading("Infinity");
  double item = kRealBefore;
  reading.reader.begin();
  reading.reader.real(item);
  EXPECT_EQ(std::bit_cast<uint64_t>(item), std::bit_cast<uint64_t>(0.0));
  EXPECT_EQ(reading.diag.counts[static_cast<int>(kBad)], 8);
  std::string five_lines;
  for (int i = 0; i < 5; ++i) five_lines += diag_line(kBad);
  EXPECT_EQ(reading.err.str(), five_lines);  // later warnings of the kind are only counted
  EXPECT_EQ(reading.diag.exit_status, kWarning);
}

struct TextCase {
  std::string_view name;
  std::string_view input;
  // The length of each field in the row; the strings in `expected` must have exactly this many
  // bytes, padding included.
  int length;
  std::vector<std::string> expected;  // one field each, read by one read
};

// A 'z' left in a field means that text() did not write there, as for null values. Quotes let
// blanks, commas and slashes into a value; without them "my data.txt" stops at "my" and is padded
// to 12 bytes. A doubled mark stands for one, so 'it''s' fills four bytes of five. In "a*b" no
// digits precede the star, so the whole is plain text. In "'ab'cd" the closing mark ends the first
// value, and "cd" is the next one without a separator.
const TextCase kTextCases[] = {
    {"answer with blanks around", "  n  ", 1, {"n"}},
    {"empty answer line passed over", "\n  n  \n", 1, {"n"}},
    {"first byte of a longer answer", "No", 1, {"N"}},
    {"no case conversion", "yes", 1, {"y"}},
    {"quoted name with a blank", "'my data.txt'", 12, {"my data.txt "}},
    {"unquoted name stops at a blank", "my data.txt", 12, {"my          "}},
    {"unquoted name stops at a slash", "data/x.txt", 10, {"data      "}},
    {"quoted name keeps slash and comma", "'a,b/c'", 5, {"a,b/c"}},
    {"quoted leading blanks kept", "'  lead'", 6, {"  lead"}},
    {"doubled apostrophe", "'it''s'", 5, {"it's "}},
    {"doubled quotation mark", "\"say \"\"hi\"\"\"", 8, {"say \"hi\""}},
    {"other mark inside quotes", "\"it's\"", 4, {"it's"}},
    {"no closing mark", "'abc", 4, {"abc "}},
    {"empty quoted value", "''", 3, {"   "}},
    {"cut to the field", "abcdef", 3, {"abc"}},
    {"quoted value cut to the field", "'abcdef'", 3, {"abc"}},
    {"Shift-JIS blank is not a blank",
     "a\x81\x40"
     "b",
     4,
     {"a\x81\x40"
      "b"}},
    {"bytes after the closing mark start a value", "'ab'cd", 2, {"ab", "cd"}},
    {"repeated text", "2*abc", 3, {"abc", "abc"}},
    {"repeated quoted text", "2*'a b'", 3, {"a b", "a b"}},
    {"star without count is text", "a*b", 3, {"a*b"}},
    {"star inside quotes", "'2*abc'", 5, {"2*abc"}},
    {"null value keeps the field", ",x", 2, {"zz", "x "}},
    {"repeated nulls keep the fields", "2*", 2, {"zz", "zz"}},
    {"number as text", "3.0", 4, {"3.0 "}},
};

// text() writes `length` bytes and no terminating zero, so each string is made that long
// beforehand. No row expects a diagnostic: bytes that are bad in a number are ordinary in a text.
TEST(RecordReaderTest, Texts) {
  for (const TextCase& c : kTextCases) {
    Reading reading(c.input);
    std::vector<std::string> fields(c.expected.size(), std::string(c.length, 'z'));
    reading.reader.begin();
    for (std::string& field : fields) reading.reader.text(field.data(), c.length);
    EXPECT_EQ(fields, c.expected) << c.name;
    expect_diagnostics(reading, {}, c.name);
  }
}

// The comma and the blank belong to the open quote, which takes the rest of its line: 8 bytes,
// padded to 9. The next item must start on the following line, not continue the quote.
TEST(RecordReaderTest, QuoteLeftOpenEndsWithItsLine) {
  Reading reading("'abc, def\nghi");
  std::string first(9, 'z');
  std::string second(3, 'z');
  reading.reader.begin();
  reading.reader.text(first.data(), 9);
  reading.reader.text(second.data(), 3);
  EXPECT_EQ(first, "abc, def ");
  EXPECT_EQ(second, "ghi");
}

// The comma after -0.567 has blanks on both sides but still only closes that value. This needs
// after_value_ to be set on both paths of real(); otherwise the comma would be a null value and
// ebv[2] would stay 0. The last two items are the copies of 2*0.25.
TEST(RecordReaderTest, CandidateRecordOfMixedItems) {
  Reading reading("  1001   1.234  -0.567 ,  2*0.25\n");
  int32_t id = 0;
  double ebv[4] = {};
  reading.reader.begin();
  reading.reader.integer(id);
  for (double& value : ebv) reading.reader.real(value);
  EXPECT_EQ(id, 1001);
  EXPECT_EQ(ebv[0], 1.234);
  EXPECT_EQ(ebv[1], -0.567);
  EXPECT_EQ(ebv[2], 0.25);
  EXPECT_EQ(ebv[3], 0.25);
  expect_diagnostics(reading, {}, "candidate record");
}

// A repeated value is kept as its bytes, not as a number, and each item converts its own copy. The
// plain path of real() must decline while copies are left: it would look past "3*7" and run into
// the end of the input.
TEST(RecordReaderTest, RepeatedValueServesEachItemByItsKind) {
  Reading reading("3*7");
  int32_t count = 0;
  double gain = 0.0;
  std::string name(2, 'z');
  reading.reader.begin();
  reading.reader.integer(count);
  reading.reader.real(gain);
  reading.reader.text(name.data(), 2);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(gain, 7.0);
  EXPECT_EQ(name, "7 ");
}

// Each step is one read of integers: the values it should leave, starting from 99 each.
struct ReadSequenceCase {
  std::string_view name;
  std::string_view input;
  // One inner list per begin(), with one entry per integer asked for; an empty list is a read
  // without items. The literal 99 in the rows is kIntegerBefore.
  std::vector<std::vector<int32_t>> reads;
};

// These rows hold what begin() must reset. With "3*4" only one copy is used and the other two are
// dropped, so the next read gives 5. A comma that opens a new read is a null value, whereas within
// one read the same comma on a new line would only close the value before it. After "5 /" the rest
// of the line is dropped and the next read takes 7.
const ReadSequenceCase kReadSequenceCases[] = {
    {"next read starts on the next line", "1\n2 3 4\n5\n", {{1, 2, 3}, {5}}},
    {"read without items consumes no line", "7\n8\n", {{}, {7}, {}, {}, {8}}},
    {"blank lines between reads", "1\n\n \n2\n", {{1}, {2}}},
    {"slash ends only its own read", "5 / 6\n7\n", {{5, 99, 99}, {7}}},
    {"copies left over do not carry on", "3*4\n5\n", {{4}, {5}}},
    {"nulls left over do not carry on", "3*\n5\n", {{99}, {5}}},
    {"comma opening the next read is a null value", "1\n,2\n", {{1}, {99, 2}}},
};

TEST(RecordReaderTest, ReadSequences) {
  for (const ReadSequenceCase& c : kReadSequenceCases) {
    // One Reading serves all the reads of a row, so each read starts where the one before left the
    // source.
    Reading reading(c.input);
    for (size_t r = 0; r < c.reads.size(); ++r) {
      std::vector<int32_t> items(c.reads[r].size(), kIntegerBefore);
      reading.reader.begin();
      for (int32_t& item : items) reading.reader.integer(item);
      EXPECT_EQ(items, c.reads[r]) << c.name << ": read " << r + 1;
    }
    expect_diagnostics(reading, {}, c.name);
  }
}

TEST(RecordReaderTest, SlashEndsTheReadWithoutConsumingInput) {
  Reading reading("1 /\n");
  int32_t items[3] = {kIntegerBefore, kIntegerBefore, kIntegerBefore};
  reading.reader.begin();
  reading.reader.integer(items[0]);
  // A slash is noticed only when an item looks for its value, so the read has not ended yet
  // although the slash is next on the line.
  EXPECT_FALSE(reading.reader.ended());
  reading.reader.integer(items[1]);
  EXPECT_TRUE(reading.reader.ended());
  reading.reader.integer(items[2]);  // the input is used up: this must not reach its end
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[2], kIntegerBefore);
  // begin() clears the flag without fetching a line, so it works even with the input used up.
  reading.reader.begin();
  EXPECT_FALSE(reading.reader.ended());
}

// The last entry of `expected` is the item that meets the end of the input, so it must be
// kIntegerBefore; the entries before it are filled or null as usual.
struct EndOfInputCase {
  std::string_view name;
  std::string_view input;
  std::vector<int32_t> expected;  // the read asks for one item per entry
};

// A comma at the end of the input makes no null value by itself. In "1," it closes the 1, and the
// second item finds nothing. In "1,," the second comma is a null value, and only the third item
// meets the end.
const EndOfInputCase kEndOfInputCases[] = {
    {"empty input", "", {kIntegerBefore}},
    {"blank lines only", "\n  \n\t\n", {kIntegerBefore}},
    {"record cut short", "1 2\n", {1, 2, kIntegerBefore}},
    {"after a comma", "1,\n", {1, kIntegerBefore}},
    {"after a null value", "1,,\n", {1, kIntegerBefore, kIntegerBefore}},
};

TEST(RecordReaderTest, EndOfInputEndsTheReadsWithItsFatalDiagnostic) {
  for (const EndOfInputCase& c : kEndOfInputCases) {
    Reading reading(c.input);
    std::vector<int32_t> items(c.expected.size(), kIntegerBefore);
    // Set after the last item call, so it stays false only if the failing call left the callable
    // at once.
    bool after_end = false;
    const MaybeFatal stop = reading.reader.reading([&] {
      reading.reader.begin();
      for (int32_t& item : items) reading.reader.integer(item);
      after_end = true;
    });
    // An assertion that ends the test, because `stop` is dereferenced below.
    ASSERT_TRUE(stop) << c.name;
    EXPECT_FALSE(after_end) << c.name;
    EXPECT_EQ(stop->kind, DiagKind::kEndOfInput) << c.name;
    // Items filled before the end keep their values, and the one that failed is untouched.
    EXPECT_EQ(items, c.expected) << c.name;
    EXPECT_EQ(reading.err.str(), diag_line(DiagKind::kEndOfInput)) << c.name;
    EXPECT_EQ(reading.diag.exit_status, kFatal) << c.name;
  }
}

// begin() only resets state; the line is fetched when the first item looks for its value. If
// begin() fetched it, a program that starts a read and asks for nothing would stop with a fatal
// end of input.
TEST(RecordReaderTest, ReadWithoutItemsAtEndOfInputIsFine) {
  Reading reading("5\n");
  int32_t item = 0;
  reading.reader.begin();
  reading.reader.integer(item);
  reading.reader.begin();  // nothing left, but nothing is asked for
  reading.reader.begin();
  EXPECT_EQ(item, 5);
  expect_diagnostics(reading, {}, "read without items");
}

struct LineCase {
  std::string_view name;
  std::vector<OutItem> items;
  std::string_view expected;
};

// A line starts with one blank. A number adds a blank before itself only after a text, and one
// after itself that is removed at the line end: 5 then 6 gives " 5 6". An empty text still counts
// as a text, so a 5 after it has two blanks in front.
const LineCase kLineCases[] = {
    {"no items", {}, " "},
    {"one text", {OutItem::text("ABC")}, " ABC"},
    // LPの種類が 5 になっています.
    {"number between texts",
     {OutItem::text("\x4c\x50\x82\xcc\x8e\xed\x97\xde\x82\xaa"), OutItem::integer(5),
      OutItem::text("\x82\xc9\x82\xc8\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x2e")},
     " \x4c\x50\x82\xcc\x8e\xed\x97\xde\x82\xaa 5 "
     "\x82\xc9\x82\xc8\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x2e"},
    {"negative number between texts",
     {OutItem::text("A"), OutItem::integer(-1), OutItem::text("B")},
     " A -1 B"},
    {"number last",
     {OutItem::text("NO FEASIBLE SOLUTION !"), OutItem::integer(12)},
     " NO FEASIBLE SOLUTION ! 12"},
    {"texts back to back", {OutItem::text("A"), OutItem::text("B")}, " AB"},
    {"number first", {OutItem::integer(5), OutItem::text("A")}, " 5 A"},
    {"two numbers", {OutItem::integer(5), OutItem::integer(6)}, " 5 6"},
    {"empty text then number", {OutItem::text(""), OutItem::integer(5)}, "  5"},
    {"smallest integer", {OutItem::integer(-2147483647 - 1)}, " -2147483648"},
};

TEST(FreeFormatLineTest, Lines) {
  for (const LineCase& c : kLineCases) {
    EXPECT_EQ(free_format_line(c.items), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace dgsel

namespace dgsel {
namespace {

// Dropping values in bulk must look exactly like reading them one by one: the same
// diagnostics in the same order, the same counts, and the next read on the same line.
TEST(RecordReaderTest, SkippedRealsReadLikeThatManyReals) {
  // The final 9 of each input is what the next read should find. In "7*x 2" the first copy goes
  // through real(), the other six are taken together, and the 2 is read singly, which makes 8
  // items with seven warnings. In "9*1x" only four copies are taken and begin() drops the other
  // five. The twelve range errors stop both ways at the tenth, so the 9 is never reached.
  const struct {
    std::string_view name;
    std::string_view input;
    int64_t count;
  } cases[] = {
      {"plain values", "1 2 3\n4\n9\n", 4},
      {"repeat with bad bytes", "7*x 2\n9\n", 8},
      {"repeat cut by the count", "9*1x\n9\n", 4},
      {"null repeats and quoted copies", "3* 4*'q' 5\n9\n", 8},
      {"range errors each count", "12*1e999\n9\n", 12},
      {"slash ends the skip", "2*3 / 4\n9\n", 6},
  };
  for (const auto& c : cases) {
    // Two separate Readings of the same input, so that neither way disturbs the other's position,
    // error text or counts.
    Reading one_by_one(c.input);
    Reading skipped(c.input);
    // These stay 0 when a fatal diagnostic ends the reads before the last integer, so a stopped
    // case compares equal only if both ways stopped.
    int32_t next_one = 0;
    int32_t next_skipped = 0;
    const bool stopped_one = one_by_one.reader
                                 .reading([&] {
                                   one_by_one.reader.begin();
                                   double dropped = 0.0;
                                   for (int64_t i = 0; i < c.count; ++i) {
                                     one_by_one.reader.real(dropped);
                                   }
                                   // A new read shows where the dropping ended: taking too many or
                                   // too few lines would give a different integer or reach the end
                                   // of the input.
                                   one_by_one.reader.begin();
                                   one_by_one.reader.integer(next_one);
                                 })
                                 .has_value();
    const bool stopped_skipped = skipped.reader
                                     .reading([&] {
                                       skipped.reader.begin();
                                       skipped.reader.skip_reals(c.count);
                                       skipped.reader.begin();
                                       skipped.reader.integer(next_skipped);
                                     })
                                     .has_value();
    EXPECT_EQ(stopped_skipped, stopped_one) << c.name;
    EXPECT_EQ(next_skipped, next_one) << c.name;
    // Comparing the whole text also checks the order of the messages and that the bulk reports
    // stop printing at the same point as single ones.
    EXPECT_EQ(skipped.err.str(), one_by_one.err.str()) << c.name;
    EXPECT_EQ(skipped.diag.counts, one_by_one.diag.counts) << c.name;
    EXPECT_EQ(skipped.diag.exit_status, one_by_one.diag.exit_status) << c.name;
  }
}

}  // namespace
}  // namespace dgsel
