// The program at the edges of its limits: the candidate limit of 100000, counts that do not
// fit 32 bits together, 20 traits, a number of traits at the 32-bit maximum, and
// identification numbers out of order.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/expect.h"
#include "e2e/harness.h"
#include "e2e/records.h"

namespace dgsel::testing {
namespace {

const std::string kRunPrefix = kAskData + kAskReport + kTimeStamp;

RunOutcome run_data(const ScratchDir& dir, std::string_view data) {
  write_file(dir / "data.txt", data);
  return run_dgsel(dir.path(), "data.txt\nout.txt\n");
}

std::vector<std::string> report_lines(std::string_view report) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = report.find("\r\n", start)) != std::string_view::npos; start = end + 2) {
    lines.emplace_back(report.substr(start, end - start));
  }
  EXPECT_EQ(start, report.size()) << "bytes after the last CR LF";
  return lines;
}

// A candidate line of a two-trait report: mark in column 4, id in 7-16, LP value in 19-30,
// the EBVs in 31-40 and 41-50.
bool is_candidate_line(const std::string& line) {
  return line.size() == 50 && line.compare(0, 3, "   ") == 0 &&
         (line[3] == 'S' || line[3] == ' ') && line.compare(4, 2, "  ") == 0 && line[15] >= '0' &&
         line[15] <= '9';
}

// The candidate lines of each group's list, in report order.
struct GroupLines {
  std::vector<std::string> lines;
  int selected = 0;
};

std::vector<GroupLines> candidate_lines_by_group(const std::vector<std::string>& lines) {
  std::vector<GroupLines> groups;
  for (const std::string& line : lines) {
    if (line == sjis("♂候補個体") || line == sjis("♀候補個体") || line == sjis("候補個体")) {
      groups.emplace_back();
    } else if (!groups.empty() && is_candidate_line(line)) {
      groups.back().lines.push_back(line);
      if (line[3] == 'S') ++groups.back().selected;
    }
  }
  return groups;
}

// The id and the EBVs of a candidate line: what must belong together.
std::string id_and_ebvs(const std::string& line) { return line.substr(6, 10) + line.substr(30); }

TEST(Limits, HundredThousandCandidatesRunToAReport) {
  ScratchDir dir;
  const RunOutcome r =
      run_data(dir, "0\n2\n1 0\n60000 40000 600 400\n" + candidate_records(1, 60000) +
                        candidate_records(60001, 40000));
  EXPECT_EQ(with_time_stamp_marked(r.out), kRunPrefix + kCompleted);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  const std::vector<GroupLines> groups =
      candidate_lines_by_group(report_lines(read_file(dir / "out.txt")));
  ASSERT_EQ(groups.size(), 2u);
  const int ncand[] = {60000, 40000};
  const int nsel[] = {600, 400};
  for (int g = 0; g < 2; ++g) {
    EXPECT_EQ(groups[g].lines.size(), static_cast<size_t>(ncand[g])) << "group " << g + 1;
    EXPECT_EQ(groups[g].selected, nsel[g]) << "group " << g + 1;
  }
  // Every candidate is listed once, with its own EBVs.
  std::vector<std::string> listed;
  for (const GroupLines& group : groups) {
    for (const std::string& line : group.lines) listed.push_back(id_and_ebvs(line));
  }
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> expected;
  for (int i = 0; i < 100000; ++i) {
    const int record = i % 60000;  // each group's records start again at 0
    char text[40];
    std::snprintf(text, sizeof text, "%10d%10.5f%10.5f", i + 1, ebv_hundredths(record, 0) / 100.0,
                  ebv_hundredths(record, 1) / 100.0);
    expected.push_back(text);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(listed == expected) << "the listed candidates differ from the data file's";
}

TEST(Limits, CountsBeyondTheLimitOrWrappingFailCheckE) {
  const std::string too_many = lines({"選抜候補個体数が制限を超えています."});
  const std::string too_few = lines({"選抜個体数が選抜候補個体数を超えています."});
  const struct {
    const char* data;
    std::string message;  // empty: the checks pass and the records run out
    int exit_status;
  } cases[] = {
      {"1\n2\n1 0\n100001 1\n", too_many, 0},
      {"0\n2\n1 0\n60000 40001 1 1\n", too_many, 0},
      {"0\n2\n1 0\n100001 0 1 1\n", too_many, 0},
      // The 32-bit sums of these wrap to negative values.
      {"0\n2\n1 0\n2147483647 2 1 1\n", too_many, 0},
      {"0\n2\n1 0\n2000000000 2000000000 1 1\n", too_many, 0},
      // A negative count makes a small sum; check F still stops it.
      {"0\n2\n1 0\n-2147483648 1 1 1\n", too_few, 0},
      // Clamped to 2147483647 and -2147483648 with two errors: a sum of -1.
      {"0\n2\n1 0\n99999999999 -99999999999 1 1\n", too_few, 8},
      // Exactly at the limit: the checks pass, and the file ends before the first record.
      {"1\n2\n1 0\n100000 1\n", "", 16},
      {"0\n2\n1 0\n99998 2 1 1\n", "", 16},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    const RunOutcome r = run_data(dir, c.data);
    EXPECT_EQ(with_time_stamp_marked(r.out), kRunPrefix + c.message) << c.data;
    EXPECT_EQ(r.exit_status, c.exit_status) << c.data << r.err;
    if (c.message.empty()) {
      EXPECT_NE(r.err.find("dgsel: fatal (16): "), std::string::npos) << c.data << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt")) << c.data;
  }
}

// Two pairs of candidates; within a pair trait 1 is equal and traits 2..20 cancel. Trait 1
// alone is to move, so the better pair (ids 3 and 4) takes the whole share, 1/2 each: their
// mean is 2 in trait 1 and 0 in the others.
TEST(Limits, TwentyTraitsRun) {
  std::string data = "1\n20\n1 19*0\n4 2\n";
  for (int id = 1; id <= 4; ++id) {
    const double ebv1 = id <= 2 ? 1.0 : 2.0;
    const double scale = (id <= 2 ? 0.5 : 1.0) * (id % 2 == 1 ? 1 : -1);
    char value[32];
    std::snprintf(value, sizeof value, "%d %g", id, ebv1);
    data += value;
    for (int t = 2; t <= 20; ++t) {
      std::snprintf(value, sizeof value, " %g", scale * t);
      data += value;
    }
    data += '\n';
  }
  ScratchDir dir;
  const RunOutcome r = run_data(dir, data);
  EXPECT_EQ(with_time_stamp_marked(r.out), kRunPrefix + kCompleted);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  const std::string report = read_file(dir / "out.txt");

  // EBVs 11..20 go on a continuation line, EBV 11 in the columns of EBV 1.
  const std::string id3 =
      "   S           3       0.50000   2.00000   2.00000   3.00000   4.00000   5.00000"
      "   6.00000   7.00000   8.00000   9.00000  10.00000\r\n" +
      std::string(30, ' ') +
      "  11.00000  12.00000  13.00000  14.00000  15.00000  16.00000  17.00000  18.00000"
      "  19.00000  20.00000\r\n";
  const std::string id4 =
      "   S           4       0.50000   2.00000  -2.00000  -3.00000  -4.00000  -5.00000"
      "  -6.00000  -7.00000  -8.00000  -9.00000 -10.00000\r\n" +
      std::string(30, ' ') +
      " -11.00000 -12.00000 -13.00000 -14.00000 -15.00000 -16.00000 -17.00000 -18.00000"
      " -19.00000 -20.00000\r\n";
  EXPECT_NE(report.find(id3), std::string::npos) << report;
  EXPECT_NE(report.find(id4), std::string::npos) << report;
  // The selected individuals' means, with 27 blanks before value 11 (4 + the 23-byte label).
  std::string means_line = sjis("    選抜個体             = ") + "   2.00000";
  for (int t = 2; t <= 10; ++t) means_line += "   0.00000";
  means_line += "\r\n" + std::string(27, ' ');
  for (int t = 11; t <= 20; ++t) means_line += "   0.00000";
  means_line += "\r\n";
  EXPECT_NE(report.find(means_line), std::string::npos) << report;
}

TEST(Limits, TraitCountAtThe32BitMaximumEndsAtTheEndOfTheFile) {
  const struct {
    const char* data;
    int exit_status;
    const char* first_diagnostic;
  } cases[] = {
      {"1\n2147483647\n1 0\n4 2\n1 4 1\n2 3 -1\n3 2 1\n4 1 -1\n", 16, "dgsel: fatal (16): "},
      {"1\n99999999999\n1 0\n4 2\n", 16, "dgsel: error (8): "},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const RunOutcome r = run_data(dir, c.data);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0) << c.data;
    EXPECT_EQ(with_time_stamp_marked(r.out), kRunPrefix) << c.data;
    EXPECT_EQ(r.exit_status, c.exit_status) << c.data;
    EXPECT_EQ(r.err.rfind(c.first_diagnostic, 0), 0u) << c.data << r.err;
    EXPECT_NE(r.err.find("dgsel: fatal (16): the input ended"), std::string::npos)
        << c.data << r.err;
    EXPECT_NE(r.err.find("data.txt"), std::string::npos) << c.data << r.err;
  }
}

// Ids repeated and out of order, in both groups, and the same ids in both: every line of the
// report shows the EBVs of the record it stands for.
TEST(Limits, IdsOutOfOrderOrRepeatedShowTheirOwnEbvs) {
  ScratchDir dir;
  const RunOutcome r = run_data(dir,
                                "0\n2\n1 0\n3 4 1 2\n"
                                "5 4 1\n1 3 -1\n5 2 0.5\n"
                                "1 6 -2\n5 1 2\n3 2 0\n1 7 1\n");
  EXPECT_EQ(with_time_stamp_marked(r.out), kRunPrefix + kCompleted);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  const std::vector<GroupLines> groups =
      candidate_lines_by_group(report_lines(read_file(dir / "out.txt")));
  ASSERT_EQ(groups.size(), 2u);
  const std::vector<std::vector<std::string>> expected = {
      {"         1   3.00000  -1.00000", "         5   2.00000   0.50000",
       "         5   4.00000   1.00000"},
      {"         1   6.00000  -2.00000", "         1   7.00000   1.00000",
       "         3   2.00000   0.00000", "         5   1.00000   2.00000"},
  };
  for (int g = 0; g < 2; ++g) {
    std::vector<std::string> listed;
    for (const std::string& line : groups[g].lines) listed.push_back(id_and_ebvs(line));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected[g]) << "group " << g + 1;
  }
}

// A line has room for 16 MiB: a source without line ends stops the run there, with a fatal
// diagnostic naming the source and the line, instead of filling the memory. The data file's
// 200 MB line is a sparse file of NUL bytes; the console's answer comes from one.
TEST(Limits, LinesPast16MiBEndTheRunWithBoundedMemory) {
  ScratchDir dir;
  const std::string answer_file = (dir / "answers.txt").string();
  write_file(dir / "long.txt", "1\n2\n1 0\n");
  std::filesystem::resize_file(dir / "long.txt", 200'000'000);
  write_file(answer_file, "");
  std::filesystem::resize_file(answer_file, 200'000'000);
  RunOptions answers_from_file;
  answers_from_file.stdin_path = answer_file;
  const std::string limit = "dgsel: fatal (16): a line is longer than 16 MiB (16777216 bytes): ";
  const struct {
    const char* name;
    std::string answers;
    const RunOptions& options;
    std::string err;
  } cases[] = {
      {"a device without line ends", "'/dev/zero'\nout.txt\n", {}, limit + "/dev/zero: line 1\n"},
      {"a data file line of 200 MB", "long.txt\nout.txt\n", {}, limit + "long.txt: line 4\n"},
      {"a console answer of 200 MB", "", answers_from_file, limit + "standard input: line 1\n"},
  };
  for (const auto& c : cases) {
    const RunOutcome r = run_dgsel(dir.path(), c.answers, c.options);
    EXPECT_EQ(r.exit_status, 16) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt")) << c.name;
    // The run's tables, the 16 MiB line and a read block; a whole 200 MB line would not fit.
    if (!windows_program()) {
      EXPECT_LT(r.peak_kib, 120 * 1024) << c.name;
    }
    std::printf("%s: peak memory %ld KiB\n", c.name, r.peak_kib);
  }
}

}  // namespace
}  // namespace dgsel::testing
