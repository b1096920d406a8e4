// The bytes at the program's edges, which the Windows C library would translate unless told
// not to: console answers ending in CR LF, the byte 0x1A, data files with CR LF line ends,
// file names typed in Shift-JIS, and the companions' Japanese file names on the command line.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/expect.h"
#include "e2e/harness.h"

namespace dgsel::testing {
namespace {

constexpr std::string_view kData = "1\n2\n1 0\n4 2\n1 4 1\n2 3 -1\n3 2 1\n4 1 -1\n";

// The name under which a file that the program names in Shift-JIS is seen here: the bytes as
// typed on Linux; on Windows the characters, which Wine keeps as UTF-8.
std::string name_on_disk(std::string_view utf8) {
  return windows_program() ? std::string(utf8) : sjis(utf8);
}

std::set<std::string> names_in(const ScratchDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A CR left on an answer would become part of the name (no "out.txt\r" exists, so no
// overwrite question) or of the one-byte answer.
TEST(ConsoleBytes, AnswerLinesMayEndInCrLf) {
  ScratchDir dir;
  write_file(dir / "data.txt", kData);
  write_file(dir / "out.txt", "old report");
  const RunOutcome r = run_dgsel(dir.path(), "missing.txt\r\ndata.txt\r\nout.txt\r\ny\r\n");
  EXPECT_EQ(with_time_stamp_marked(r.out),
            kAskData + kNotFound + kAskData + kAskReport + kAskOverwrite + kTimeStamp + kCompleted);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(read_file(dir / "out.txt").substr(0, 8), sjis("候補個体"));
}

// In text mode the Windows C library takes 0x1A as the end of input: the dialogue would
// end at the first answer, and the data file after its second line.
TEST(ConsoleBytes, ByteOneAIsAnOrdinaryByte) {
  ScratchDir dir;
  std::string data(kData);
  data.insert(data.find('\n', 2), " traits \x1a");
  write_file(dir / "data.txt", data);
  const RunOutcome r = run_dgsel(dir.path(), "\x1a\ndata.txt\nout.txt\n");
  EXPECT_EQ(with_time_stamp_marked(r.out),
            kAskData + kNotFound + kAskData + kAskReport + kTimeStamp + kCompleted);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
}

// A CR left on a data line would be a bad byte in its last number.
TEST(ConsoleBytes, DataFileWithCrLfLineEndsGivesTheSameReport) {
  ScratchDir dir;
  std::string crlf;
  for (char c : kData) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  write_file(dir / "lf.txt", kData);
  write_file(dir / "crlf.txt", crlf);
  const RunOutcome lf = run_dgsel(dir.path(), "lf.txt\nlf.report\n");
  const RunOutcome r = run_dgsel(dir.path(), "crlf.txt\ncrlf.report\n");
  EXPECT_EQ(with_time_stamp_marked(r.out), kAskData + kAskReport + kTimeStamp + kCompleted);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(lf.exit_status, 0);
  EXPECT_EQ(read_file(dir / "crlf.report"), read_file(dir / "lf.report"));
}

// 表 and ソ end in the byte 0x5C, a backslash when a name is taken byte by byte. The report
// exists beforehand, so the existence test sees both names.
TEST(FileNames, ShiftJisNamesNameTheirFiles) {
  ScratchDir dir;
  const std::string data_name = name_on_disk("育種データ表.txt");
  const std::string report_name = name_on_disk("結果ソ.txt");
  write_file(dir / data_name, kData);
  write_file(dir / report_name, "old report");
  const RunOutcome r =
      run_dgsel(dir.path(), sjis("育種データ表.txt") + "\n" + sjis("結果ソ.txt") + "\ny\n");
  EXPECT_EQ(with_time_stamp_marked(r.out),
            kAskData + kAskReport + kAskOverwrite + kTimeStamp + kCompleted);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(read_file(dir / report_name).substr(0, 8), sjis("候補個体"));
  EXPECT_EQ(names_in(dir), (std::set<std::string>{data_name, report_name}));
}

// A Japanese data file name on the command line (on Windows the wide one, whatever the
// system code page: under Wine's 1252 the narrow one is question marks): both companions read
// the file and name it as it is, on the console in its encoding and on the page.
TEST(FileNames, CompanionsNameAJapaneseDataFileAsItIs) {
  const std::string name = "種雄牛 2026.txt";
  for (const std::string program : {"dgsel-explain", "dgsel-plan"}) {
    ScratchDir dir;
    write_file(dir / name, kData);
    const std::vector<std::string> args = {name, "--html", "page.html"};
    const RunOutcome r = program == "dgsel-plan" ? run_plan_program(dir.path(), args)
                                                 : run_explain(dir.path(), args);
    EXPECT_EQ(r.exit_status, 0) << program << ": " << r.err;
    EXPECT_EQ(r.err, "") << program;
    const std::string first = program + ": " + name;
    const std::string shown =
        (windows_program() ? sjis(first) : first) + std::string(console_eol());
    EXPECT_EQ(r.out.substr(0, shown.size()), shown) << program;
    EXPECT_NE(read_file(dir / "page.html").find(name), std::string::npos) << program;
  }
}

// A byte that starts a two-byte character which never comes: converted leniently, the name
// would turn into some other name, and the report would be written under it.
TEST(FileNames, BytesThatAreNotShiftJisNameNoFileOnWindows) {
  if (!windows_program()) GTEST_SKIP() << "on Linux a name is any bytes";
  ScratchDir dir;
  write_file(dir / "data.txt", kData);
  const RunOutcome r = run_dgsel(dir.path(), "data\x81\ndata.txt\nout\x81\n");
  EXPECT_EQ(with_time_stamp_marked(r.out),
            kAskData + kNotFound + kAskData + kAskReport + kTimeStamp);
  EXPECT_EQ(r.err,
            "dgsel: fatal (16): the file cannot be opened: out\x81: the name is not Shift-JIS "
            "text\n");
  EXPECT_EQ(r.exit_status, 16);
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"data.txt"}));
}

}  // namespace
}  // namespace dgsel::testing
