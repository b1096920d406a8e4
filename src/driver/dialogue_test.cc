#include "driver/dialogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "textio/source.h"

namespace dgsel {
namespace {

namespace fs = std::filesystem;

// The answers' fields hold names padded with blanks: the names are their content without
// the trailing blanks; leading blanks belong to them.
TEST(DialogueAnswers, NamesAreTheFieldsWithoutTrailingBlanks) {
  const struct {
    std::string typed;
    std::string name;
  } cases[] = {
      {"data.txt", "data.txt"},
      {"  data.txt", "  data.txt"},
      {"my data.txt", "my data.txt"},
      {"", ""},
      {std::string(kFileNameField, 'x'), std::string(kFileNameField, 'x')},
  };
  for (const auto& c : cases) {
    DialogueAnswers fields;
    fields.datfil.fill(' ');
    fields.outfil.fill(' ');
    c.typed.copy(fields.datfil.data(), kFileNameField);
    c.typed.copy(fields.outfil.data(), kFileNameField);
    EXPECT_EQ(fields.data_file(), c.name) << c.typed;
    EXPECT_EQ(fields.report_file(), c.name) << c.typed;
  }
}

class Dialogue : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("dgsel-dialogue-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "data.txt") << "1\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Holds the dialogue on `typed` as the console input.
  MaybeFatal hold(const std::string& typed, DialogueAnswers& fields) {
    std::istringstream in(typed);
    Diagnostics diag(err_);
    Console console{in, out_, &diag};
    StreamLineSource lines(in, "standard input", diag);
    RecordReader answers(lines, diag);
    return hold_dialogue(console, answers, fields);
  }
  // A path in quotes: an unquoted slash would end the answer.
  std::string quoted(const std::string& name) const {
    std::string text(1, '\'');
    text += (dir_ / name).string();
    text += '\'';
    return text;
  }

  fs::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(Dialogue, EndsWithTheNamesWhenTheRunMayStart) {
  DialogueAnswers fields;
  const MaybeFatal stop = hold(
      quoted("missing.txt") + "\n" + quoted("data.txt") + "\n" + quoted("out.txt") + "\n", fields);
  EXPECT_FALSE(stop);
  EXPECT_EQ(fields.data_file(), (dir_ / "data.txt").string());
  EXPECT_EQ(fields.report_file(), (dir_ / "out.txt").string());
  EXPECT_EQ(err_.str(), "");
}

// End of the console input at any prompt ends the dialogue with the end-of-input diagnostic.
TEST_F(Dialogue, EndOfInputAtAPromptIsFatal) {
  std::ofstream(dir_ / "out.txt") << "old\n";
  const std::string data = quoted("data.txt") + "\n";
  const std::string report = quoted("out.txt") + "\n";
  for (const std::string& typed : {std::string(), data, data + report}) {
    DialogueAnswers fields;
    err_.str("");
    const MaybeFatal stop = hold(typed, fields);
    ASSERT_TRUE(stop) << typed;
    EXPECT_EQ(stop->kind, DiagKind::kEndOfInput) << typed;
    EXPECT_EQ(stop->file, "standard input") << typed;
    EXPECT_EQ(err_.str(),
              "dgsel: fatal (16): the input ended before the read had all its values: standard "
              "input\n")
        << typed;
  }
}

}  // namespace
}  // namespace dgsel
