// Whole runs, from the dialogue to the report file. The expected reports are derived by
// hand: each LP below has a unique optimum that can be read off its data, and every figure
// follows from the EBVs by the report's formulas.
#include <gtest/gtest.h>
#include <unistd.h>

#include "e2e/expect.h"
#include "e2e/harness.h"

namespace dgsel::testing {
namespace {

// Shift-JIS with CR LF line ends from UTF-8 text with LF line ends.
std::string report_bytes(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    const size_t end = utf8.find('\n');
    out += sjis(utf8.substr(0, end));
    out += "\r\n";
    utf8 = end == std::string_view::npos ? std::string_view() : utf8.substr(end + 1);
  }
  return out;
}

RunOutcome run_data(const ScratchDir& dir, std::string_view data) {
  write_file(dir / "data.txt", data);
  return run_dgsel(dir.path(), "data.txt\nout.txt\ny\n");
}

// Maximise trait 1 with trait 2's response held at zero: the best candidate takes its full
// share 1/2, and the rest must cancel its trait-2 EBV of 1, which only candidates 2 and 4
// can; candidate 2 has the better trait 1. Shares 0.5, 0.5, 0, 0.
// Standard deviations: sqrt((30 - 100/4) / 4) = 1.118034 and sqrt(4 / 4) = 1.
TEST(WholeRun, OneGroupReport) {
  ScratchDir dir;
  const RunOutcome r = run_data(dir, "1\n2\n1 0\n4 2\n1 4 1\n2 3 -1\n3 2 1\n4 1 -1\n");
  EXPECT_EQ(with_time_stamp_marked(r.out), kAskData + kAskReport + kTimeStamp + kCompleted);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(read_file(dir / "out.txt"), report_bytes(R"(候補個体
 選抜   個体番号        LP-解     EBV1,  EBV2, ...
 
   S           1       0.50000   4.00000   1.00000
   S           2       0.50000   3.00000  -1.00000
               3       0.00000   2.00000   1.00000
               4       0.00000   1.00000  -1.00000
 
 
推定育種価の平均
                              形質１，形質２，...
 
    選抜個体             =    3.50000   0.00000
    全選抜候補個体       =    2.50000   0.00000
    形質毎の選抜差       =    1.00000   0.00000
    ♂     =    1.11803   1.00000
    形質毎の標準選抜差   =    0.89443   0.00000)"));
}

// Males (bound 1) and females (bound 1/2), trait 2 held at zero over both groups. The
// females' best is f11 + f12 (trait 1: 3.5, trait 2: -0.5); the males must then make +0.5 in
// trait 2, best on the hull edge m1-m2: shares 0.5 and 0.5. Objective (6 + 0.25) / 2.
// Males' SDs: sqrt((16.25 - 6.5^2/3)/3) = 0.849837, sqrt(2/3) = 0.816497; females':
// sqrt(1.25) = 1.118034, sqrt(0.5) = 0.707107.
TEST(WholeRun, TwoGroupReport) {
  ScratchDir dir;
  const RunOutcome r = run_data(dir,
                                "0\n2\n1 0\n3 4 1 2\n"
                                "1 3 1\n2 2.5 0\n3 1 -1\n"
                                "11 4 -1\n12 3 0\n13 2 1\n14 1 0\n");
  EXPECT_EQ(with_time_stamp_marked(r.out), kAskData + kAskReport + kTimeStamp + kCompleted);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(read_file(dir / "out.txt"), report_bytes(R"(♂候補個体
 選抜   個体番号        LP-解     EBV1,  EBV2, ...
 
   S           1       0.50000   3.00000   1.00000
               2       0.50000   2.50000   0.00000
               3       0.00000   1.00000  -1.00000
 
 
♀候補個体
 選抜   個体番号        LP-解     EBV1,  EBV2, ...
 
   S          11       0.50000   4.00000  -1.00000
   S          12       0.50000   3.00000   0.00000
              13       0.00000   2.00000   1.00000
              14       0.00000   1.00000   0.00000
 
 
選抜個体の推定育種価の平均
                形質１，形質２，...
 
    ♂     =    3.00000   1.00000
    ♀     =    3.50000  -0.50000
    平均   =    3.25000   0.25000
 
 
全選抜候補個体の推定育種価の平均
                形質１，形質２，...
 
    ♂     =    2.16667   0.00000
    ♀     =    2.50000   0.00000
    平均   =    2.33333   0.00000
 
 
形質毎の選抜差
                形質１，形質２，...
 
    ♂     =    0.83333   1.00000
    ♀     =    1.00000  -0.50000
    平均   =    0.91667   0.25000
 
 
形質毎の標準選抜差
                形質１，形質２，...
 
    ♂     =    0.98058   1.22474
    ♀     =    0.89443  -0.70711
    平均   =    0.93750   0.25882)"));
}

// A report that cannot be written ends the run with a fatal diagnostic naming the file and
// no completion message.
TEST(WholeRun, UnwritableReportIsFatal) {
  ScratchDir dir;
  write_file(dir / "data.txt", "1\n2\n1 0\n4 2\n1 4 1\n2 3 -1\n3 2 1\n4 1 -1\n");
  std::filesystem::create_directory(dir / "folder");
  const struct {
    const char* name;
    bool exists;
  } cases[] = {{"folder", true}, {"missing/out.txt", false}, {"/dev/full", true}};
  for (const auto& c : cases) {
    const RunOutcome r = run_dgsel(dir.path(), std::string("data.txt\n'") + c.name + "'\ny\n");
    EXPECT_EQ(with_time_stamp_marked(r.out),
              kAskData + kAskReport + (c.exists ? kAskOverwrite : "") + kTimeStamp)
        << c.name;
    EXPECT_EQ(r.exit_status, 16) << c.name;
    EXPECT_EQ(r.err.rfind("dgsel: fatal (16): ", 0), 0u) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.name), std::string::npos) << c.name << ": " << r.err;
  }
}

TEST(WholeRun, ReadOnlyReportIsFatal) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes any file";
  ScratchDir dir;
  write_file(dir / "data.txt", "1\n2\n1 0\n4 2\n1 4 1\n2 3 -1\n3 2 1\n4 1 -1\n");
  write_file(dir / "out.txt", "old report\r\n");
  std::filesystem::permissions(dir / "out.txt", std::filesystem::perms::owner_read);
  const RunOutcome r = run_dgsel(dir.path(), "data.txt\nout.txt\ny\n");
  EXPECT_EQ(r.exit_status, 16);
  EXPECT_NE(r.err.find("out.txt"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(dir / "out.txt"), "old report\r\n");
}

}  // namespace
}  // namespace dgsel::testing
