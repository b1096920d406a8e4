#include "textio/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#ifdef __linux__
// While set, every allocation of at least this many bytes fails, as on a machine short of
// memory: the data file's read block is refused.
std::atomic<std::size_t> refuse_allocations_from{0};

void* operator new(std::size_t size) {
  const std::size_t refused = refuse_allocations_from.load();
  if (refused != 0 && size >= refused) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// The compiler takes these for the library's own pair and sees malloc's memory freed by a
// delete; here both sides are malloc's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop
#endif

namespace dgsel {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("dgsel-files-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(std::string_view name) const { return (dir_ / name).string(); }
  void write(std::string_view name, std::string_view bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A source of the file, opened; the test fails when it cannot be.
  static void open(FileLineSource& source) { ASSERT_FALSE(source.open()) << source.name(); }

  fs::path dir_;
};

// Every byte of a name is the name's, blanks included: a caller that keeps names in padded
// fields trims them itself.
TEST_F(Files, ExistenceTestTakesTheNameAsGiven) {
  write("data.txt", "1\n");
  fs::create_directory(dir_ / "folder");
  EXPECT_TRUE(file_exists(path("data.txt")));
  EXPECT_TRUE(file_exists(path("folder")));
#ifndef _WIN32
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  EXPECT_TRUE(file_exists(path("pipe")));
#endif
  EXPECT_FALSE(file_exists(path("missing.txt")));
  EXPECT_FALSE(file_exists(""));
#ifndef _WIN32
  // (Windows drops a name's trailing blanks itself.)
  EXPECT_FALSE(file_exists(path("data.txt") + " "));
#endif
  EXPECT_FALSE(file_exists("  " + path("data.txt")));
  EXPECT_FALSE(file_exists(path("data.txt") + std::string(1, '\0') + "x"));
}

#ifndef _WIN32
// A report named with a trailing blank is another file than the one without it: the name
// given is the name used. (Windows drops trailing blanks of a name itself.)
TEST_F(Files, ReportNameWithATrailingBlankIsItsOwnFile) {
  write("r.txt", "old\r\n");
  std::ostringstream err;
  Diagnostics diag(err);
  EXPECT_FALSE(write_report_file(path("r.txt "), "new\r\n", diag));
  EXPECT_EQ(read("r.txt"), "old\r\n");
  EXPECT_EQ(read("r.txt "), "new\r\n");
}
#endif

TEST_F(Files, DataFileLinesEndAtLfDroppingOneCrBeforeIt) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"lf and cr lf", "a\nb\r\nc", {"a", "b", "c"}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"last line keeps its cr", "a\r\nb\r", {"a", "b\r"}},
      {"only one cr dropped", "a\r\r\n", {"a\r"}},
      {"cr alone is a byte", "a\rb\n", {"a\rb"}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    write("data.txt", c.bytes);
    std::ostringstream err;
    Diagnostics diag(err);
    FileLineSource source(path("data.txt"), diag);
    open(source);
    std::vector<std::string> got;
    std::string_view line;
    while (source.next_line(line)) got.emplace_back(line);
    EXPECT_FALSE(source.close()) << c.name;
    EXPECT_EQ(got, c.lines) << c.name;
    EXPECT_EQ(err.str(), "") << c.name;
  }
}

TEST_F(Files, LinesLongerThanTheReadBlockArriveWhole) {
  const std::string long_line(3'000'000, 'x');
  write("data.txt", "a\r\n" + long_line + "\r\nb\n" + long_line);
  std::ostringstream err;
  Diagnostics diag(err);
  FileLineSource source(path("data.txt"), diag);
  open(source);
  std::vector<std::string> got;
  std::string_view line;
  while (source.next_line(line)) got.emplace_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"a", long_line, "b", long_line}));
}

// A line may hold up to kMaxLineBytes bytes besides its line end; one byte more is fatal,
// naming the source and the line, for the data file and the console alike.
TEST_F(Files, LinesBeyondTheLimitAreFatal) {
  const size_t limit = kMaxLineBytes;
  const std::string full(limit, 'x');
  const struct {
    const char* name;
    std::string bytes;
    size_t lines_before_stop;  // lines handed out whole; all of them when none is too long
    bool stops;
  } cases[] = {
      {"the limit, then LF", "a\n" + full + "\nb\n", 3, false},
      {"the limit, then CR LF", "a\n" + full + "\r\nb\n", 3, false},
      {"the limit at the end", "a\n" + full, 2, false},
      {"one byte more, then LF", "a\n" + full + "y\nb\n", 1, true},
      {"one byte more, then CR LF", "a\n" + full + "y\r\n", 1, true},
      {"the limit and a CR at the end", "a\n" + full + "\r", 1, true},
      {"no line end at all", std::string(3 * limit, '\0'), 0, true},
  };
  for (const auto& c : cases) {
    write("data.txt", c.bytes);
    for (const bool from_stream : {false, true}) {
      const std::string what = std::string(c.name) + (from_stream ? ", stream" : ", file");
      std::ostringstream err;
      Diagnostics diag(err);
      std::ifstream stream(path("data.txt"), std::ios::binary);
      FileLineSource file(path("data.txt"), diag);
      open(file);
      StreamLineSource console(stream, "standard input", diag);
      LineSource& source = from_stream ? static_cast<LineSource&>(console) : file;
      size_t lines = 0;
      bool stopped = false;
      try {
        std::string_view line;
        while (source.next_line(line)) ++lines;
      } catch (const ReadStopped& stop) {
        stopped = true;
        EXPECT_EQ(stop.fatal.kind, DiagKind::kLineTooLong) << what;
        EXPECT_EQ(stop.fatal.reason, "line " + std::to_string(c.lines_before_stop + 1)) << what;
      }
      EXPECT_EQ(stopped, c.stops) << what;
      EXPECT_EQ(lines, c.lines_before_stop) << what;
      const std::string name = from_stream ? "standard input" : path("data.txt");
      EXPECT_EQ(err.str(), c.stops ? "dgsel: fatal (16): a line is longer than 16 MiB (16777216 "
                                     "bytes): " +
                                         name + ": line " +
                                         std::to_string(c.lines_before_stop + 1) + "\n"
                                   : "")
          << what;
    }
  }
}

#ifdef __linux__
std::size_t open_descriptors() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// No memory for the read block: nothing of the file stays open.
TEST_F(Files, DataFileWithoutMemoryForItsBlockLeavesNoDescriptorOpen) {
  write("data.txt", "1\n");
  std::ostringstream err;
  Diagnostics diag(err);
  const std::size_t before = open_descriptors();
  refuse_allocations_from = 1 << 20;
  bool refused = false;
  try {
    FileLineSource source(path("data.txt"), diag);
    (void)source.open();
  } catch (const std::bad_alloc&) {
    refused = true;
  }
  refuse_allocations_from = 0;
  EXPECT_TRUE(refused);
  EXPECT_EQ(open_descriptors(), before);
}
#endif

TEST_F(Files, DataFileThatCannotBeOpenedOrReadIsFatal) {
  fs::create_directory(dir_ / "folder");
  const struct {
    std::string name;
    DiagKind kind;
    std::string diagnostic;
  } cases[] = {
      {path("missing.txt"), DiagKind::kOpenFailed,
       "dgsel: fatal (16): the file cannot be opened: " + path("missing.txt") +
           ": No such file or directory\n"},
#ifdef _WIN32
      // Windows refuses to open a directory as a file.
      {path("folder"), DiagKind::kOpenFailed,
       "dgsel: fatal (16): the file cannot be opened: " + path("folder") + ": Permission denied\n"},
#else
      {path("folder"), DiagKind::kReadFailed,
       "dgsel: fatal (16): the file cannot be read: " + path("folder") + ": Is a directory\n"},
#endif
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    Diagnostics diag(err);
    FileLineSource source(c.name, diag);
    MaybeFatal stop = source.open();
    if (!stop) {
      try {
        std::string_view line;
        while (source.next_line(line)) {
        }
      } catch (const ReadStopped& stopped) {
        stop = stopped.fatal;
      }
    }
    ASSERT_TRUE(stop) << c.name << ": not stopped";
    EXPECT_EQ(stop->kind, c.kind) << c.name;
    EXPECT_EQ(stop->file, c.name);
    EXPECT_EQ(err.str(), c.diagnostic);
    EXPECT_EQ(diag.exit_status, kFatal);
  }
}

TEST_F(Files, ReportReplacesALongerFileEntirely) {
  write("out.txt", std::string(10000, 'x'));
  std::ostringstream err;
  Diagnostics diag(err);
  const std::string report(2000, 'r');
  EXPECT_FALSE(write_report_file(path("out.txt"), report, diag));
  EXPECT_EQ(read("out.txt"), report);
  EXPECT_EQ(err.str(), "");
}

#ifndef _WIN32
// The report replaces a regular file by a rename: the old file stays whole until the new one
// is complete, keeps its permission bits, and no temporary file is left. Other names are
// written in place: a link stays a link.
TEST_F(Files, ReportReplacesARegularFileByRenameKeepingItsMode) {
  write("out.txt", "old report\r\n");
  ASSERT_EQ(chmod(path("out.txt").c_str(), 0640), 0);
  struct stat before;
  ASSERT_EQ(stat(path("out.txt").c_str(), &before), 0);
  std::ostringstream err;
  Diagnostics diag(err);
  EXPECT_FALSE(write_report_file(path("out.txt"), "new report\r\n", diag));
  EXPECT_EQ(read("out.txt"), "new report\r\n");
  struct stat after;
  ASSERT_EQ(stat(path("out.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced in place";
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(Files, NewReportTakesTheModeOfANewFile) {
  const mode_t mask = umask(022);
  std::ostringstream err;
  Diagnostics diag(err);
  EXPECT_FALSE(write_report_file(path("out.txt"), "report\r\n", diag));
  umask(mask);
  struct stat info;
  ASSERT_EQ(stat(path("out.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(Files, ReportThroughALinkIsWrittenInPlace) {
  write("real.txt", "old report, longer than the new one\r\n");
  fs::create_symlink("real.txt", dir_ / "out.txt");
  std::ostringstream err;
  Diagnostics diag(err);
  EXPECT_FALSE(write_report_file(path("out.txt"), "new\r\n", diag));
  EXPECT_TRUE(fs::is_symlink(dir_ / "out.txt"));
  EXPECT_EQ(read("real.txt"), "new\r\n");
}
#endif

// Writing a report removes the temporary files that runs of that report's name left when they
// were killed, and nothing else: not those of a process that still runs (this one), of
// another name, or any other name that is not exactly one of them. Every name differs from
// the others in more than letter case.
TEST_F(Files, ReportRemovesTheTemporaryFilesOfRunsThatAreGone) {
  const std::string gone = "7ffffff0";  // beyond every process number in use
  char running[32];
  std::snprintf(running, sizeof running, "%lx", static_cast<unsigned long>(getpid()));
  const std::string temp = "out.txt.dgsel-";
  const std::vector<std::string> removed = {temp + gone + "-1f.tmp", temp + gone + "-0.tmp"};
  const std::vector<std::string> kept = {
      temp + running + "-2.tmp",  // a running process's
      "other.txt.dgsel-" + gone + "-3.tmp",
      "xout.txt.dgsel-" + gone + "-4.tmp",
      temp + gone + "-5.tmp.bak",
      temp + gone + ".tmp",      // no tag
      temp + "-6.tmp",           // no process
      temp + gone + "-.tmp",     // an empty tag
      temp + "7FFFFFF0-7.tmp",   // upper case
      temp + "07ffffff0-8.tmp",  // a leading zero
      temp + "100000000-9.tmp",  // beyond 32 bits
      temp + "0-a.tmp",          // process 0
      temp + gone + "-b.TMP",
      temp + gone + "-c1234567890abcdef.tmp",  // a tag beyond 64 bits
  };
  write("out.txt", "old report\r\n");
  for (const auto& name : removed) write(name, "killed\r\n");
  for (const auto& name : kept) write(name, "kept\r\n");
  fs::create_directory(dir_ / (temp + gone + "-d.tmp"));  // a folder of such a name
  std::ostringstream err;
  Diagnostics diag(err);
  EXPECT_FALSE(write_report_file(path("out.txt"), "new report\r\n", diag));
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(read("out.txt"), "new report\r\n");
  for (const auto& name : removed) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
  for (const auto& name : kept) EXPECT_EQ(read(name), "kept\r\n") << name;
  EXPECT_TRUE(fs::is_directory(dir_ / (temp + gone + "-d.tmp")));
}

TEST_F(Files, ReportThatCannotBeWrittenIsFatal) {
  fs::create_directory(dir_ / "folder");
  const struct {
    std::string name;
    std::string diagnostic;
  } cases[] = {
#ifdef _WIN32
      {path("folder"),
       "dgsel: fatal (16): the file cannot be opened: " + path("folder") + ": Permission denied\n"},
#else
      {path("folder"),
       "dgsel: fatal (16): the file cannot be opened: " + path("folder") + ": Is a directory\n"},
      // Windows has no device that is always full.
      {"/dev/full",
       "dgsel: fatal (16): the file cannot be written: /dev/full: No space left on device\n"},
#endif
      {path("missing/out.txt"), "dgsel: fatal (16): the file cannot be opened: " +
                                    path("missing/out.txt") + ": No such file or directory\n"},
      {"", "dgsel: fatal (16): the file cannot be opened: : No such file or directory\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    Diagnostics diag(err);
    const MaybeFatal failed = write_report_file(c.name, "line\r\n", diag);
    ASSERT_TRUE(failed) << c.name;
    EXPECT_EQ(failed->file, c.name);
    EXPECT_EQ(err.str(), c.diagnostic);
  }
}

}  // namespace
}  // namespace dgsel
