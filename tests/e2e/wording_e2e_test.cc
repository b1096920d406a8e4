// The companions' own texts use one word per thing and end Japanese sentences in 、 and 。:
// every output of runs of each kind is scanned for the words they replaced and for an ASCII
// comma or full stop after Japanese text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness.h"

namespace dgsel::testing {
namespace {

const std::string kSourceDir = DGSEL_SOURCE_DIR;

// Words of the old texts, each of which named a thing that has one word now.
constexpr std::string_view kReplacedWords[] = {
    "分担率", "選抜割合", "方向誤差",       "偏り",       "端数",
    "最近点", "譲る形質", "試す希望改良量", "試す改良量",
};

// True for a UTF-8 sequence of a kana, CJK ideograph or CJK punctuation (U+3000 to U+9FFF),
// all three bytes long with a lead byte from 0xE3 to 0xE9.
bool japanese_before(std::string_view text, size_t at) {
  if (at < 3) return false;
  const auto lead = static_cast<unsigned char>(text[at - 3]);
  return lead >= 0xE3 && lead <= 0xE9;
}

// What is wrong with the wording of `text`, or "" when nothing is.
std::string wording_faults(std::string_view text) {
  std::string faults;
  for (const std::string_view word : kReplacedWords) {
    if (text.find(word) != std::string_view::npos) faults += "uses " + std::string(word) + "; ";
  }
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if ((text[i] == ',' || text[i] == '.') && (text[i + 1] == ' ' || text[i + 1] == '\n') &&
        japanese_before(text, i)) {
      const size_t from = i >= 30 ? i - 30 : 0;
      faults += "ASCII punctuation after Japanese: \"" +
                std::string(text.substr(from, i + 2 - from)) + "\"; ";
    }
  }
  return faults;
}

TEST(Wording, EveryOutputOfTheCompanionsUsesTheGlossary) {
  const std::string ex = kSourceDir + "/examples/";
  const struct {
    bool plan;  // dgsel-plan, else dgsel-explain
    std::vector<std::string> args;
  } cases[] = {
      {false, {ex + "lptype0.txt", "--html", "page.html", "--csv", "all.csv"}},
      {false, {ex + "lptype1.txt", "--html", "page.html", "--csv", "all.csv"}},
      {false, {ex + "infeasible.txt", "--html", "page.html", "--csv", "all.csv"}},
      {false, {ex + "lptype0.txt", "--plan", ex + "lptype0.plan.toml", "--html", "page.html"}},
      {false, {"--help"}},
      {true, {ex + "lptype0.txt", "--html", "page.html", "--csv", "all.csv"}},
      {true, {ex + "lptype0.txt", "--max-drift", "0.01", "--html", "page.html"}},
      {true,
       {ex + "lptype0.txt", "--plan", ex + "lptype0.plan.toml", "--max-drift", "0.02", "--html",
        "page.html"}},
      {true, {ex + "lptype1.txt", "--max-drift", "0.05", "--html", "page.html"}},
      {true, {ex + "infeasible.txt", "--max-drift", "2", "--html", "page.html"}},
      {true, {"--help"}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    const RunOutcome r =
        c.plan ? run_linux_plan(dir.path(), c.args) : run_linux_explain(dir.path(), c.args);
    const std::string what = std::string(c.plan ? "dgsel-plan " : "dgsel-explain ") + c.args[0];
    EXPECT_EQ(wording_faults(r.out), "") << what << " (console)\n" << r.out;
    EXPECT_EQ(wording_faults(r.err), "") << what << " (errors)\n" << r.err;
    for (const char* file : {"page.html", "all.csv"}) {
      if (!std::filesystem::exists(dir / file)) continue;
      EXPECT_EQ(wording_faults(read_file(dir / file)), "") << what << " (" << file << ")";
    }
  }
}

}  // namespace
}  // namespace dgsel::testing
