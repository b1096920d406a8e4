#include "planfile/plan_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace dgsel {
namespace {

// Japanese reaches the names as it stands in the file, from every kind of string (a line end
// after a backslash trimmed), escapes read, comments passed over, a '~' of its own kept.
TEST(PlanFile, NamesInEveryKindOfString) {
  PlanFile plan;
  std::string error;
  const std::string text =
      "[traits.1]\nname = \"\"\"枝肉\\\n    重量~\"\"\"\nunit = '㎏'\n"
      "[traits.2]\nname = '''ロース芯'''\nunit = \"cm\\u00B2\"\n"
      "[\"traits\".3]  # 脂肪交雑、BMS\nname = \"脂肪交雑 ~000041\"\n";
  ASSERT_TRUE(parse_plan_file(text, "plan.toml", plan, error)) << error;
  EXPECT_EQ(plan.traits[0].name, "枝肉重量~");
  EXPECT_EQ(plan.traits[0].unit, "㎏");
  EXPECT_EQ(plan.traits[1].name, "ロース芯");
  EXPECT_EQ(plan.traits[1].unit, "cm²");
  EXPECT_EQ(plan.traits[2].name, "脂肪交雑 ~000041");
}

// The file's lines whatever their ends, a missing file a fatal diagnostic naming it.
TEST(PlanFile, TextIsReadWithItsLinesJoinedByLf) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "dgsel-plan-file-test.toml";
  {
    std::ofstream file(path, std::ios::binary);
    file << "[traits.1]\r\nname = \"枝肉重量\"\r\nunit = \"kg\"";
  }
  std::ostringstream err;
  Diagnostics diag(err);
  std::string text;
  EXPECT_FALSE(read_plan_file_text(path.string(), diag, text));
  EXPECT_EQ(text, "[traits.1]\nname = \"枝肉重量\"\nunit = \"kg\"\n");
  std::filesystem::remove(path);
  text.clear();
  const MaybeFatal missing = read_plan_file_text(path.string(), diag, text);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->file, path.string());
  EXPECT_EQ(text, "");
}

// A trait the data file does not have is the first mistake, by its table's line.
TEST(PlanFile, TraitsBeyondTheDataFileAreAMistake) {
  PlanFile plan;
  std::string error;
  ASSERT_TRUE(
      parse_plan_file("[traits.2]\nname = \"a\"\n\n[traits.5]\nunit = \"kg\"\n"
                      "[traits.4]\nname = \"b\"\n",
                      "plan.toml", plan, error))
      << error;
  EXPECT_TRUE(check_plan_traits(plan, "plan.toml", 5, error));
  EXPECT_FALSE(check_plan_traits(plan, "plan.toml", 3, error));
  EXPECT_EQ(error, "plan.toml:6: traits.4: the data file has 3 traits");
}

}  // namespace
}  // namespace dgsel
