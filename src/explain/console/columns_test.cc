#include "explain/console/columns.h"

#include <gtest/gtest.h>

#include <string>

namespace dgsel {
namespace {

TEST(Columns, JapaneseCharactersTakeTwoColumns) {
  const struct {
    const char* text;
    int32_t width;
  } cases[] = {{"", 0},         {"k = 0.5", 7}, {"形質", 4}, {"ずれ(SD)", 8},
               {"【理由】", 8}, {"ｱ", 1},       {"ＳＤ", 4}, {"é", 1}};
  for (const auto& c : cases) EXPECT_EQ(display_width(c.text), c.width) << c.text;
}

TEST(Columns, CellsAlignRightUnderHeadersOfAnyWidth) {
  const std::string table = render_columns({{"形質", {"1", "12"}}, {"x", {"-0.5", "3"}}});
  EXPECT_EQ(table,
            " 形質     x\n"
            "    1  -0.5\n"
            "   12     3\n");
}

}  // namespace
}  // namespace dgsel
