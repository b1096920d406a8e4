#include "textio/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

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
  // A 100-byte name field as the dialogue leaves it: the name, then blanks.
  static std::string field(const std::string& name) {
    return name + std::string(100 - name.size(), ' ');
  }

  fs::path dir_;
};

TEST_F(Files, ExistenceTestTakesTheNameWithoutTrailingBlanks) {
  write("data.txt", "1\n");
  fs::create_directory(dir_ / "folder");
  EXPECT_TRUE(file_exists(field(path("data.txt"))));
  EXPECT_TRUE(file_exists(field(path("folder"))));
#ifndef _WIN32
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  EXPECT_TRUE(file_exists(field(path("pipe"))));
#endif
  EXPECT_FALSE(file_exists(field(path("missing.txt"))));
  EXPECT_FALSE(file_exists(std::string(100, ' ')));
  EXPECT_FALSE(file_exists(field("  " + path("data.txt"))));  // leading blanks are kept
  EXPECT_FALSE(file_exists(path("data.txt") + std::string(1, '\0') + "x"));
}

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
    std::vector<std::string> got;
    std::string_view line;
    while (source.next_line(line)) got.emplace_back(line);
    source.close();
    EXPECT_EQ(got, c.lines) << c.name;
    EXPECT_EQ(err.str(), "") << c.name;
  }
}

TEST_F(Files, LinesLongerThanTheReadBlockArriveWhole) {
  const std::string long_line(3'000'000, 'x');
  write("data.txt", "a\r\n" + long_line + "\r\nb\n" + long_line);
  std::ostringstream err;
  Diagnostics diag(err);
  FileLineSource source(field(path("data.txt")), diag);
  std::vector<std::string> got;
  std::string_view line;
  while (source.next_line(line)) got.emplace_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"a", long_line, "b", long_line}));
}

TEST_F(Files, DataFileThatCannotBeOpenedOrReadIsFatal) {
  fs::create_directory(dir_ / "folder");
  const struct {
    std::string name;
    std::string diagnostic;
  } cases[] = {
      {path("missing.txt"), "dgsel: fatal (16): the file cannot be opened: " + path("missing.txt") +
                                ": No such file or directory\n"},
#ifdef _WIN32
      // Windows refuses to open a directory as a file.
      {path("folder"),
       "dgsel: fatal (16): the file cannot be opened: " + path("folder") + ": Permission denied\n"},
#else
      {path("folder"),
       "dgsel: fatal (16): the file cannot be read: " + path("folder") + ": Is a directory\n"},
#endif
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    Diagnostics diag(err);
    try {
      FileLineSource source(field(c.name), diag);
      std::string_view line;
      while (source.next_line(line)) {
      }
      ADD_FAILURE() << c.name << ": not stopped";
    } catch (const RunStopped&) {
    }
    EXPECT_EQ(err.str(), c.diagnostic);
    EXPECT_EQ(diag.exit_status, kFatal);
  }
}

TEST_F(Files, ReportReplacesALongerFileEntirely) {
  write("out.txt", std::string(10000, 'x'));
  std::ostringstream err;
  Diagnostics diag(err);
  const std::string report(2000, 'r');
  write_report_file(field(path("out.txt")), report, diag);
  EXPECT_EQ(read("out.txt"), report);
  EXPECT_EQ(err.str(), "");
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
    EXPECT_THROW(write_report_file(field(c.name), "line\r\n", diag), RunStopped) << c.name;
    EXPECT_EQ(err.str(), c.diagnostic);
  }
}

}  // namespace
}  // namespace dgsel
