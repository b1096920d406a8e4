#include "explain/options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dgsel {
namespace {

namespace fs = std::filesystem;

// Command lines over the files of a folder of their own, named relative to the current folder
// so that a name may also reach them by another way (./, sub/..).
class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(fs::path(dir_) / "sub");
    std::ofstream(dir_ + "/data.txt") << "1\n";
    std::ofstream(dir_ + "/old.csv") << "old\r\n";
    std::ofstream(dir_ + "/plan.toml") << "[traits.1]\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Parsed {
    Request request;
    ExplainOptions options;
    std::string err;
  };

  static Parsed parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"dgsel-explain"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    Parsed parsed{Request::kRun, {}, {}};
    std::ostringstream out;
    std::ostringstream err;
    parsed.request =
        parse_options(static_cast<int>(argv.size()), argv.data(), parsed.options, out, err);
    parsed.err = err.str();
    return parsed;
  }

  const std::string dir_ = "options-test-" + std::to_string(getpid());
};

TEST_F(Options, OutputsThatWouldReplaceTheDataOrEachOtherAreUsageErrors) {
  const std::string d = dir_;
  const std::string help = " (see dgsel-explain --help)\n";
  const std::string is_data = " is the data file; name another file for it" + help;
  const std::string again = "; name another file for it" + help;
  const struct {
    std::vector<std::string> args;
    std::string err;  // empty: the run goes ahead
  } cases[] = {
      {{d + "/data.txt", "--csv", d + "/out.csv", "--html", d + "/out.html", "--report",
        d + "/out.txt"},
       ""},
      {{d + "/data.txt", "--csv", d + "/data.txt"},
       "dgsel-explain: --csv " + d + "/data.txt" + is_data},
      {{d + "/data.txt", "--html", "./" + d + "/data.txt"},
       "dgsel-explain: --html ./" + d + "/data.txt" + is_data},
      // --force replaces an old report, never the data.
      {{d + "/data.txt", "--report", d + "/sub/../data.txt", "--force"},
       "dgsel-explain: --report " + d + "/sub/../data.txt" + is_data},
      // Two outputs under one name, new or old, lose one of them.
      {{d + "/data.txt", "--csv", d + "/x.csv", "--html", d + "/x.csv"},
       "dgsel-explain: --html " + d + "/x.csv is the file of --csv " + d + "/x.csv" + again},
      {{d + "/data.txt", "--csv", d + "/x.csv", "--report", "./" + d + "/sub/../x.csv"},
       "dgsel-explain: --report ./" + d + "/sub/../x.csv is the file of --csv " + d + "/x.csv" +
           again},
      {{d + "/data.txt", "--html", d + "/old.csv", "--report", d + "/old.csv", "--force"},
       "dgsel-explain: --report " + d + "/old.csv is the file of --html " + d + "/old.csv" + again},
      {{d + "/data.txt", "--csv", d + "/a\tb", "--html", d + "/a\tb"},
       "dgsel-explain: --html " + d + "/a\\x09b is the file of --csv " + d + "/a\\x09b" + again},
      {{d + "/data.txt", "--csv", d + "/x.csv", "--html", d + "/sub/x.csv"}, ""},
      // The JSON document follows the same rule.
      {{d + "/data.txt", "--json", d + "/data.txt", "--force"},
       "dgsel-explain: --json " + d + "/data.txt" + is_data},
      {{d + "/data.txt", "--html", d + "/x.json", "--json", d + "/x.json"},
       "dgsel-explain: --json " + d + "/x.json is the file of --html " + d + "/x.json" + again},
      {{d + "/data.txt", "--json", d + "/old.csv"},
       "dgsel-explain: " + d + "/old.csv exists; add --force to replace it" + help},
      {{d + "/data.txt", "--json", d + "/old.csv", "--force"}, ""},
      {{d + "/data.txt", "--json", ""}, "dgsel-explain: --json: the file name is empty" + help},
      // The plan file is read, never written.
      {{d + "/data.txt", "--plan", d + "/plan.toml", "--html", "./" + d + "/plan.toml"},
       "dgsel-explain: --html ./" + d + "/plan.toml is the plan file; name another file for it" +
           help},
      {{d + "/data.txt", "--plan", d + "/plan.toml", "--html", d + "/plan.html"}, ""},
      {{d + "/data.txt", "--plan", ""}, "dgsel-explain: --plan: the file name is empty" + help},
      // Names that name no file.
      {{d + "/data.txt", "--csv", ""}, "dgsel-explain: --csv: the file name is empty" + help},
      {{"", "--csv", d + "/x.csv"}, "dgsel-explain: datafile: the file name is empty" + help},
      // Every old output needs --force, checked after the names.
      {{d + "/data.txt", "--report", d + "/old.csv"},
       "dgsel-explain: " + d + "/old.csv exists; add --force to replace it" + help},
      {{d + "/data.txt", "--csv", d + "/old.csv"},
       "dgsel-explain: " + d + "/old.csv exists; add --force to replace it" + help},
      {{d + "/data.txt", "--csv", d + "/new.csv", "--html", "./" + d + "/old.csv"},
       "dgsel-explain: ./" + d + "/old.csv exists; add --force to replace it" + help},
      {{d + "/data.txt", "--html", d + "/old.csv", "--force"}, ""},
#ifdef _WIN32
      // Windows compares names without regard to case, and drops a name's trailing blanks.
      {{d + "/data.txt", "--csv", d + "/x.csv", "--html", d + "/X.CSV"},
       "dgsel-explain: --html " + d + "/X.CSV is the file of --csv " + d + "/x.csv" + again},
      {{d + "/data.txt", "--csv", d + "/data.txt  "},
       "dgsel-explain: --csv " + d + "/data.txt  " + is_data},
#else
      {{d + "/data.txt", "--csv", d + "/x.csv", "--html", d + "/X.CSV"}, ""},
      {{d + "/data.txt", "--csv", d + "/data.txt  "}, ""},
      // A device is written in place, and replaces nothing.
      {{d + "/data.txt", "--csv", "/dev/null", "--html", "/dev/null", "--force"}, ""},
#endif
  };
  for (const auto& c : cases) {
    const Parsed parsed = parse(c.args);
    EXPECT_EQ(parsed.request, c.err.empty() ? Request::kRun : Request::kUsageError) << c.err;
    EXPECT_EQ(parsed.err, c.err);
  }
  // Nothing was written or replaced.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

#ifndef _WIN32
// Links lead to the file they name: a hard link and a symbolic one to the data file are the
// data file, and a link into another folder leads there.
TEST_F(Options, LinksLeadToTheFileTheyName) {
  const std::string d = dir_;
  fs::create_hard_link(d + "/data.txt", d + "/hard.txt");
  fs::create_symlink("data.txt", d + "/soft.txt");
  fs::create_directory_symlink("sub", d + "/also-sub");
  const std::string tail = "; name another file for it (see dgsel-explain --help)\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{d + "/data.txt", "--csv", d + "/hard.txt"},
       "dgsel-explain: --csv " + d + "/hard.txt is the data file" + tail},
      {{d + "/soft.txt", "--html", d + "/data.txt"},
       "dgsel-explain: --html " + d + "/data.txt is the data file" + tail},
      {{d + "/data.txt", "--csv", d + "/sub/x.csv", "--html", d + "/also-sub/x.csv"},
       "dgsel-explain: --html " + d + "/also-sub/x.csv is the file of --csv " + d + "/sub/x.csv" +
           tail},
  };
  for (const auto& c : cases) {
    const Parsed parsed = parse(c.args);
    EXPECT_EQ(parsed.request, Request::kUsageError) << c.err;
    EXPECT_EQ(parsed.err, c.err);
  }
}
#endif

}  // namespace
}  // namespace dgsel
