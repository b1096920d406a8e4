// Replacing an existing report: whatever stops the run while the new report is written (a full
// disk, the run killed), the old report keeps every byte and no other file is left.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "e2e/expect.h"
#include "e2e/harness.h"
#include "e2e/records.h"

namespace dgsel::testing {
namespace {

// An old report that no new one equals.
const std::string kOldReport = "old report\r\n" + std::string(20000, 'o') + "\r\n";

// LP type 1, two traits, `count` candidates, 100 to select: a report of about 52 bytes per
// candidate.
std::string data_file(int count) {
  return "1\n2\n1 0\n" + std::to_string(count) + " 100\n" + candidate_records(1, count);
}

const std::string kAnswers = "data.txt\nout.txt\ny\n";

// The disk fills while the new report is written: the write fails past 16384 bytes.
TEST(ReportReplacement, FullDiskLeavesTheOldReport) {
  ScratchDir dir;
  write_file(dir / "data.txt", data_file(2000));
  write_file(dir / "out.txt", kOldReport);
  RunOptions options;
  options.file_size_limit = 16384;
  const RunOutcome r = run_dgsel(dir.path(), kAnswers, options);
  EXPECT_EQ(with_time_stamp_marked(r.out), kAskData + kAskReport + kAskOverwrite + kTimeStamp);
  EXPECT_EQ(r.exit_status, 16);
  EXPECT_EQ(r.err.rfind("dgsel: fatal (16): the file cannot be written: out.txt: ", 0), 0u)
      << r.err;
  EXPECT_EQ(read_file(dir / "out.txt"), kOldReport);
  EXPECT_EQ(file_names(dir.path()), (std::set<std::string>{"data.txt", "out.txt"}));
}

// A real full file system, where the machine lets the test make one.
TEST(ReportReplacement, FullFileSystemLeavesTheOldReport) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  ScratchDir dir;
  const std::filesystem::path disk = dir / "disk";
  std::filesystem::create_directory(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no tmpfs here";
  }
  write_file(dir / "data.txt", data_file(4000));
  write_file(disk / "out.txt", kOldReport);
  const RunOutcome r = run_dgsel(dir.path(), "data.txt\n'disk/out.txt'\ny\n");
  const std::string kept = read_file(disk / "out.txt");
  const std::set<std::string> names = file_names(disk);
  umount(disk.c_str());
  EXPECT_EQ(r.exit_status, 16);
  EXPECT_EQ(r.err.rfind("dgsel: fatal (16): the file cannot be written: disk/out.txt: ", 0), 0u)
      << r.err;
  EXPECT_EQ(kept, kOldReport);
  EXPECT_EQ(names, std::set<std::string>{"out.txt"});
}

// The run is killed once it has started writing the new report: the old one is still there,
// whole, until the new one is complete; then the new one is there, whole. Never a part.
TEST(ReportReplacement, KilledRunLeavesTheOldReportOrTheNewOne) {
  ScratchDir dir;
  write_file(dir / "data.txt", data_file(100000));
  ASSERT_EQ(run_dgsel(dir.path(), "data.txt\nnew.txt\n").exit_status, 0);
  const std::string new_report = read_file(dir / "new.txt");
  std::filesystem::remove(dir / "new.txt");
  const std::set<std::string> expected{"data.txt", "out.txt"};
  const auto temporary_file_exists = [&] { return file_names(dir.path()) != expected; };

  // A busy machine may let a run finish before the temporary file is seen: such a run must
  // have left the whole new report, and the next attempt tries again.
  int killed_while_writing = 0;
  for (int attempt = 0; attempt < 50 && killed_while_writing == 0; ++attempt) {
    write_file(dir / "out.txt", kOldReport);
    RunOptions options;
    options.kill_when = temporary_file_exists;
    const RunOutcome r = run_dgsel(dir.path(), kAnswers, options);
    const std::string report = read_file(dir / "out.txt");
    if (temporary_file_exists()) {
      // Killed before the rename: the temporary file is all that is left of the new report.
      EXPECT_TRUE(r.killed);
      EXPECT_EQ(report, kOldReport) << "attempt " << attempt;
      ++killed_while_writing;
      for (const std::string& name : file_names(dir.path())) {
        if (!expected.contains(name)) std::filesystem::remove(dir / name);
      }
    } else {
      EXPECT_EQ(report, new_report) << "attempt " << attempt;
    }
  }
  EXPECT_GT(killed_while_writing, 0);
}

}  // namespace
}  // namespace dgsel::testing
