/*
 * Generates files from small option sets and examines the text that comes out: exact bytes,
 * parameter lines, column widths, signs of zero, dependence on the seed, and sample moments. A
 * file begins with four parameter lines (type, number of traits, gains, counts), so the tests find
 * record i at lines[4 + i]. Tokens are used where only the values matter, and raw lines or
 * substr(6) where the blanks matter too. The last test also compares the text with what
 * generate_ebvs returns for the same options.
 */
#include "tools/datagen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace dgsel {
namespace {

// The LF that ends the text adds no empty last element, so the number of lines equals the number
// of LFs.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Runs of blanks count as one separator, so the padding of the columns disappears here.
std::vector<std::string> tokens_of(const std::string& line) {
  std::vector<std::string> tokens;
  std::istringstream stream(line);
  for (std::string token; stream >> token;) tokens.push_back(token);
  return tokens;
}

// Fields not set here keep their defaults, and the expectations below rely on that: ids from 1001,
// 3 decimals, seed 1. The nsel values 1 and 2 show up in the expected count lines.
DataFileOptions small_options(int32_t lptype, int32_t ntrait, int32_t ncand1, int32_t ncand2) {
  DataFileOptions options;
  options.lptype = lptype;
  options.ntrait = ntrait;
  options.ncand[0] = ncand1;
  options.ncand[1] = ncand2;
  options.nsel[0] = 1;
  options.nsel[1] = 2;
  return options;
}

// The expected files were computed independently: the published splitmix64 stream for
// seed 1234567 (6457827717110365317, 3203168211198807973, ...), uniforms (x >> 11) 2^-52 - 1,
// the polar method with a library logarithm, and the EBVs rounded to 6 decimals.
TEST(GenerateDataFile, MatchesIndependentlyComputedFiles) {
  struct Case {
    const char* name;
    DataFileOptions options;
    const char* expected;
  };
  std::vector<Case> cases;
  {
    // Without correlation the columns are the bare deviates in the order drawn: trait 1, then
    // trait 2, candidate by candidate and on into group 2.
    DataFileOptions options = small_options(0, 2, 2, 2);
    options.correlation = 0.0;
    options.decimals = 6;
    options.seed = 1234567;
    cases.push_back({"two groups, uncorrelated", options,
                     "0\n2\n1 0.5\n2 2 1 2\n"
                     "  1001   -0.480243   -1.045422\n"
                     "  1002    0.210067   -1.637056\n"
                     "  1003    0.942115   -0.186019\n"
                     "  1004    0.636811   -1.578633\n"});
  }
  {
    // The same seed draws the same deviates, now mixed: trait 2 of candidate 1001 is 0.6 *
    // -0.480243 + 0.8 * -1.045422 = -1.124483.
    DataFileOptions options = small_options(1, 3, 2, 0);
    options.correlation = 0.6;
    options.decimals = 6;
    options.seed = 1234567;
    cases.push_back({"one group, correlation 0.6", options,
                     "1\n3\n1 0.5 0\n2 1\n"
                     "  1001   -0.480243   -1.124483   -0.506637\n"
                     "  1002   -1.637056   -0.228541   -0.285940\n"});
  }
  for (const Case& c : cases) {
    EXPECT_EQ(generate_data_file(c.options), c.expected) << c.name;
  }
}

TEST(GenerateDataFile, ParameterLinesAndIdentificationNumbers) {
  struct Case {
    const char* name;
    DataFileOptions options;
    std::vector<std::string> parameter_lines;
    std::vector<int> ids;
  };
  DataFileOptions given_gains = small_options(1, 4, 2, 5);
  given_gains.dgain = {-1.25, 0, 3};  // the fourth comes from the default pattern
  given_gains.first_id = 7;
  // The counts are expected as given, even 0 and -4, although such groups have no records; 4 +
  // ids.size() lines checks both.
  std::vector<Case> cases = {
      {"LP type 0",
       small_options(0, 5, 3, 2),
       {"0", "5", "1 0.5 0 0.5 0", "3 2 1 2"},
       {1001, 1002, 1003, 1004, 1005}},
      {"LP type 1 ignores group 2", given_gains, {"1", "4", "-1.25 0 3 0.5", "2 1"}, {7, 8}},
      {"LP type 2 is written with two groups",
       small_options(2, 2, 1, 1),
       {"2", "2", "1 0.5", "1 1 1 2"},
       {1001, 1002}},
      {"no candidates", small_options(0, 2, 0, -4), {"0", "2", "1 0.5", "0 -4 1 2"}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = lines_of(generate_data_file(c.options));
    // Fatal on a mismatch, since the loops below index lines by these counts.
    ASSERT_EQ(lines.size(), 4 + c.ids.size()) << c.name;
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[i], c.parameter_lines[i]) << c.name;
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      const std::vector<std::string> tokens = tokens_of(lines[4 + i]);
      ASSERT_EQ(tokens.size(), 1 + static_cast<std::size_t>(c.options.ntrait)) << c.name;
      EXPECT_EQ(tokens[0], std::to_string(c.ids[i])) << c.name << ", record " << i + 1;
    }
  }
}

// Every EBV has exactly `decimals` decimals and, while it fits, its point in the same
// column on every line; values wider than their column still stand apart.
TEST(GenerateDataFile, FixedColumnsAndDecimals) {
  struct Case {
    const char* name;
    int32_t decimals;
    double sd;
    bool fits;
  };
  // The last case needs more than its column: with 2 decimals the text has 7 places, while
  // 1000000.00 takes 10.
  const Case cases[] = {
      {"3 decimals", 3, 1.0, true},
      {"no decimals", 0, 30.0, true},
      {"9 decimals", 9, 1.0, true},
      {"wider than the column", 2, 1e6, false},
  };
  for (const Case& c : cases) {
    DataFileOptions options = small_options(1, 4, 50, 0);
    options.decimals = c.decimals;
    options.sd.assign(4, c.sd);
    const std::vector<std::string> lines = lines_of(generate_data_file(options));
    // Repeats the generator's kEbvExtraWidth, so a change there has to be made here too.
    const std::size_t width = c.decimals + 6;
    for (std::size_t i = 4; i < lines.size(); ++i) {
      const std::vector<std::string> tokens = tokens_of(lines[i]);
      // The id and four values. If the blank between two wide values were missing, they would
      // merge into one token and the count would drop.
      ASSERT_EQ(tokens.size(), 5u) << c.name << ": " << lines[i];
      for (std::size_t t = 1; t < tokens.size(); ++t) {
        const std::size_t point = tokens[t].find('.');
        if (c.decimals == 0) {
          EXPECT_EQ(point, std::string::npos) << c.name << ": " << tokens[t];
        } else {
          // Characters after the point: for -0.567 the point is at index 2, and 6 - 2 - 1 = 3.
          EXPECT_EQ(tokens[t].size() - point - 1, static_cast<std::size_t>(c.decimals))
              << c.name << ": " << tokens[t];
        }
      }
      if (c.fits) {
        // Equal line lengths stand for aligned columns: with 3 decimals, 6 + 4 * 9 = 42.
        EXPECT_EQ(lines[i].size(), 6 + 4 * width) << c.name << ": " << lines[i];
      }
    }
  }
}

TEST(GenerateDataFile, ValuesRoundingToZeroHaveNoSign) {
  DataFileOptions options = small_options(1, 3, 40, 0);
  options.decimals = 1;
  // With a deviation of 0.001 and one decimal, a value would have to lie 50 deviations out to
  // round to anything but zero.
  options.sd.assign(3, 1e-3);
  const std::vector<std::string> lines = lines_of(generate_data_file(options));
  for (std::size_t i = 4; i < lines.size(); ++i) {
    // Compared with its blanks, because a minus sign would take the place of one of them.
    EXPECT_EQ(lines[i].substr(6), "    0.0    0.0    0.0") << lines[i];
  }
}

TEST(GenerateDataFile, SeedDecidesTheBytes) {
  DataFileOptions options = small_options(0, 3, 20, 30);
  const std::string first = generate_data_file(options);
  EXPECT_EQ(generate_data_file(options), first);
  options.seed = 2;
  // The first text was made with the default seed, 1.
  EXPECT_NE(generate_data_file(options), first);
}

// Group 2 goes on drawing from the stream: its EBVs are not a copy of group 1's.
TEST(GenerateDataFile, GroupsDrawDifferentValues) {
  const std::vector<std::string> lines = lines_of(generate_data_file(small_options(0, 3, 5, 5)));
  // Four parameter lines and five records per group, so group 2's records start at index 9. Group
  // 1 draws 15 deviates, an odd number, so group 2 begins with the spare of the eighth pair.
  ASSERT_EQ(lines.size(), 14u);
  for (std::size_t i = 0; i < 5; ++i) {
    // The ids differ in any case, so they are cut off before comparing.
    EXPECT_NE(lines[4 + i].substr(6), lines[9 + i].substr(6)) << "record " << i + 1;
  }
}

// Sample moments of many candidates: means 0, the chosen standard deviations, and
// correlation r between neighbouring traits, r^2 between traits two apart.
TEST(GenerateDataFile, EbvsFollowTheCorrelatedNormalModel) {
  // The standard error of a mean is about 1 / sqrt(20000) = 0.007 deviations, so the tolerance of
  // 0.03 is some four of them. The fixed seed makes the outcome repeatable.
  constexpr int kCandidates = 20000;
  DataFileOptions options = small_options(1, 3, kCandidates, 0);
  options.correlation = 0.6;
  options.sd = {2.0, 1.0, 0.5};
  options.decimals = 6;
  options.seed = 99;
  const std::vector<std::string> lines = lines_of(generate_data_file(options));
  ASSERT_EQ(lines.size(), 4u + kCandidates);
  double sum[3] = {};
  double cross[3][3] = {};
  for (std::size_t i = 4; i < lines.size(); ++i) {
    const std::vector<std::string> tokens = tokens_of(lines[i]);
    double x[3];
    for (int t = 0; t < 3; ++t) x[t] = std::stod(tokens[t + 1]);
    for (int s = 0; s < 3; ++s) {
      sum[s] += x[s];
      // Sums of products for every pair of traits; the diagonal holds the sums of squares used for
      // the deviations.
      for (int t = 0; t < 3; ++t) cross[s][t] += x[s] * x[t];
    }
  }
  double mean[3];
  double sd[3];
  for (int t = 0; t < 3; ++t) {
    mean[t] = sum[t] / kCandidates;
    sd[t] = std::sqrt(cross[t][t] / kCandidates - mean[t] * mean[t]);
    // Divided by the chosen deviation, so that one tolerance suits traits of different scale.
    EXPECT_NEAR(mean[t] / options.sd[t], 0.0, 0.03) << "mean of trait " << t + 1;
    EXPECT_NEAR(sd[t] / options.sd[t], 1.0, 0.03) << "sd of trait " << t + 1;
  }
  auto correlation = [&](int s, int t) {
    return (cross[s][t] / kCandidates - mean[s] * mean[t]) / (sd[s] * sd[t]);
  };
  EXPECT_NEAR(correlation(0, 1), 0.6, 0.03);
  EXPECT_NEAR(correlation(1, 2), 0.6, 0.03);
  EXPECT_NEAR(correlation(0, 2), 0.36, 0.03);
}

// Centred groups: every group's EBVs of every trait add up to zero (but for rounding), the
// file holds exactly the values generate_ebvs gives, and a group's values are its uncentred
// values less one constant per trait.
TEST(GenerateDataFile, CentredGroupsReadBackTheirOwnValues) {
  DataFileOptions options = small_options(0, 3, 40, 60);
  options.decimals = 3;
  options.sd = {10, 10, 10};
  // Copied before centred is set, so both sets of options draw the same deviates and differ only
  // in the centring.
  DataFileOptions uncentred = options;
  options.centred = true;
  const std::vector<double> ebvs = generate_ebvs(options);
  const std::vector<double> plain = generate_ebvs(uncentred);
  ASSERT_EQ(ebvs.size(), 100u * 3);
  const std::vector<std::string> lines = lines_of(generate_data_file(options));
  ASSERT_EQ(lines.size(), 4u + 100);
  for (int t = 0; t < 3; ++t) {
    // First candidate and size of each group. The groups are checked apart because each has its
    // own mean.
    for (const auto& [first, count] : {std::pair{0, 40}, std::pair{40, 60}}) {
      double sum = 0.0;
      // The constant taken from the group's first candidate; the others have to show the same one.
      const double shift = plain[first * 3 + t] - ebvs[first * 3 + t];
      for (int i = first; i < first + count; ++i) {
        sum += ebvs[i * 3 + t];
        EXPECT_NEAR(plain[i * 3 + t] - ebvs[i * 3 + t], shift, 1e-12);
        // Exact equality is meant: the digits written must read back as the same double.
        EXPECT_EQ(std::stod(tokens_of(lines[4 + i])[t + 1]), ebvs[i * 3 + t]) << i;
      }
      EXPECT_NEAR(sum, 0.0, 1e-9) << "trait " << t + 1 << " from " << first;
    }
  }
}

}  // namespace
}  // namespace dgsel
