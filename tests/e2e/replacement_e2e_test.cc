// Replacing an existing report: whatever stops the run while the new report is written (a full
// disk, the run killed), the old report keeps every byte and no other file is left. A folder
// that takes no new file gets the report in place, with a warning; and what killed runs left
// is removed by the next run.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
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

// The report of a run on the data file in `dir`.
std::string report_of_data(const ScratchDir& dir) {
  EXPECT_EQ(run_dgsel(dir.path(), "data.txt\nexpected.txt\n").exit_status, 0);
  const std::string report = read_file(dir / "expected.txt");
  std::filesystem::remove(dir / "expected.txt");
  return report;
}

ino_t inode_of(const std::filesystem::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_ino;
}

const std::string kWrittenInPlace = "dgsel: warning (4): the report is written in place: ";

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

// A folder that takes no new file while the report in it can still be written. Permissions do
// not stop root, so for root the folder is a read-only view of itself with the report a
// writable file mounted over its name; for other users it is a folder without write
// permission.
class FolderTakingNoNewFile {
 public:
  FolderTakingNoNewFile(const std::filesystem::path& folder, const std::filesystem::path& report,
                        const std::filesystem::path& writable)
      : folder_(folder), report_(report), root_(geteuid() == 0) {
    if (!root_) {
      made_ = chmod(folder.c_str(), 0555) == 0;
      return;
    }
    write_file(writable, read_file(report));
    made_ =
        mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
        mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0 &&
        mount(writable.c_str(), report.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  ~FolderTakingNoNewFile() {
    if (!root_) {
      chmod(folder_.c_str(), 0755);
      return;
    }
    umount2(report_.c_str(), MNT_DETACH);
    umount2(folder_.c_str(), MNT_DETACH);
  }
  FolderTakingNoNewFile(const FolderTakingNoNewFile&) = delete;
  FolderTakingNoNewFile& operator=(const FolderTakingNoNewFile&) = delete;

  bool made() const { return made_; }
  // Why the temporary file cannot be created there.
  std::string reason() const {
    return root_ && !windows_program() ? "Read-only file system" : "Permission denied";
  }

 private:
  std::filesystem::path folder_;
  std::filesystem::path report_;
  bool root_;
  bool made_ = false;
};

// A writable report in a folder that takes no temporary file: written in place after the
// warning that says why (the creating of the temporary file), status 4.
TEST(ReportReplacement, FolderThatTakesNoNewFileGetsTheReportInPlace) {
  ScratchDir dir;
  write_file(dir / "data.txt", data_file(300));
  const std::string report = report_of_data(dir);
  std::filesystem::create_directory(dir / "results");
  write_file(dir / "results" / "out.txt", kOldReport);
  const FolderTakingNoNewFile folder(dir / "results", dir / "results" / "out.txt",
                                     dir / "writable.txt");
  if (!folder.made()) GTEST_SKIP() << "no read-only folder can be made here";
  const ino_t inode = inode_of(dir / "results" / "out.txt");
  const RunOutcome r = run_dgsel(dir.path(), "data.txt\n'results/out.txt'\ny\n");
  EXPECT_EQ(with_time_stamp_marked(r.out),
            kAskData + kAskReport + kAskOverwrite + kTimeStamp + kCompleted);
  EXPECT_EQ(r.err, kWrittenInPlace + "results/out.txt: " + folder.reason() + "\n");
  EXPECT_EQ(r.exit_status, 4);
  EXPECT_TRUE(read_file(dir / "results" / "out.txt") == report);
  EXPECT_EQ(inode_of(dir / "results" / "out.txt"), inode) << "not written in place";
  EXPECT_EQ(file_names(dir / "results"), std::set<std::string>{"out.txt"});
}

// A breeding office's common results folder: sticky and open to all, the report another
// user's, writable by the group. The rename over another user's file is refused: the report
// is written in place, keeping its owner, after the warning with the rename's reason.
TEST(ReportReplacement, StickySharedFolderGetsAnotherUsersReportInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "two users are needed, which only root can make up";
  if (windows_program()) GTEST_SKIP() << "Wine runs for the user who owns its prefix only";
  constexpr int kGroup = 40000;
  constexpr int kOwner = 40001;
  constexpr int kColleague = 40002;
  ScratchDir dir;
  write_file(dir / "data.txt", data_file(300));
  const std::string report = report_of_data(dir);
  const std::filesystem::path common = dir / "common";
  std::filesystem::create_directory(common);
  ASSERT_EQ(chmod(common.c_str(), 01777), 0);
  write_file(common / "out.txt", kOldReport);
  ASSERT_EQ(chown((common / "out.txt").c_str(), kOwner, kGroup), 0);
  ASSERT_EQ(chmod((common / "out.txt").c_str(), 0664), 0);
  const ino_t inode = inode_of(common / "out.txt");
  RunOptions colleague;
  colleague.user = kColleague;
  colleague.group = kGroup;
  const RunOutcome r = run_dgsel(dir.path(), "data.txt\n'common/out.txt'\ny\n", colleague);
  EXPECT_EQ(with_time_stamp_marked(r.out),
            kAskData + kAskReport + kAskOverwrite + kTimeStamp + kCompleted);
  EXPECT_EQ(r.err, kWrittenInPlace + "common/out.txt: Operation not permitted\n");
  EXPECT_EQ(r.exit_status, 4);
  EXPECT_TRUE(read_file(common / "out.txt") == report);
  struct stat info {};
  ASSERT_EQ(stat((common / "out.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_ino, inode);
  EXPECT_EQ(info.st_uid, static_cast<uid_t>(kOwner));
  EXPECT_EQ(file_names(common), std::set<std::string>{"out.txt"});
}

// A run killed while it wrote its report leaves its temporary file; the next run that writes
// a report of that name removes it, but not the temporary file of a run that is still going
// (on Linux this test's own process stands for one).
TEST(ReportReplacement, TheNextRunRemovesWhatAKilledRunLeft) {
  ScratchDir dir;
  write_file(dir / "data.txt", data_file(100000));
  const std::set<std::string> report_only{"data.txt", "out.txt"};
  const auto temporary_file_exists = [&] { return file_names(dir.path()) != report_only; };
  bool left = false;
  for (int attempt = 0; attempt < 50 && !left; ++attempt) {
    write_file(dir / "out.txt", kOldReport);
    RunOptions options;
    options.kill_when = temporary_file_exists;
    run_dgsel(dir.path(), kAnswers, options);
    left = temporary_file_exists();
  }
  ASSERT_TRUE(left) << "no run was killed while it wrote";
  std::set<std::string> expected = report_only;
  if (!windows_program()) {
    char running[64];
    std::snprintf(running, sizeof running, "out.txt.dgsel-%lx-1.tmp",
                  static_cast<unsigned long>(getpid()));
    write_file(dir / running, "a run still writing\r\n");
    expected.insert(running);
  }
  const RunOutcome r = run_dgsel(dir.path(), kAnswers);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(file_names(dir.path()), expected);
}

}  // namespace
}  // namespace dgsel::testing
