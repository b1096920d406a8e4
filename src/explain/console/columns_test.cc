/*
 * Checks display widths and the exact bytes of rendered tables that mix full-width and ASCII text.
 */
#include "explain/console/columns.h"

#include <gtest/gtest.h>

#include <string>

namespace dgsel {
namespace {

TEST(Columns, JapaneseCharactersTakeTwoColumns) {
  // ずれ(SD) counts 2 x 2 + 4 = 8, while the half-width ｱ counts 1.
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

TEST(Columns, ShorterHeadersSitOnTheLastHeaderLine) {
  // The second column is 10 wide, from 到達可能点, so 最も近い with its 8 gets two blanks of padding.
  const std::string table = render_columns({{"形質", {"1"}}, {"最も近い\n到達可能点", {"-0.5"}}});
  EXPECT_EQ(table,
            "         最も近い\n"
            " 形質  到達可能点\n"
            "    1        -0.5\n");
}

}  // namespace
}  // namespace dgsel
