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

TEST(Columns, NumbersShowTheirDigitsWithoutANegativeZero) {
  EXPECT_EQ(decimals_for(25.1, 4), 2);
  EXPECT_EQ(decimals_for(0.05, 4), 5);
  EXPECT_EQ(decimals_for(1500.0, 4), 0);
  EXPECT_EQ(decimals_for(0.0, 4), 0);
  EXPECT_EQ(decimals_for(1.0e-30, 4), 15);
  EXPECT_EQ(fixed_text(-0.0004, 3), "0.000");
  EXPECT_EQ(fixed_text(-1.25, 1), "-1.2");
  EXPECT_EQ(signed_text(1.0144, 3), "+1.014");
  EXPECT_EQ(signed_text(-1.0144, 3), "-1.014");
  EXPECT_EQ(signed_text(1.0e-9, 3), "0.000");
  EXPECT_EQ(shortest_text(0.53), "0.53");
  EXPECT_EQ(shortest_text(20.0), "20");
}

}  // namespace
}  // namespace dgsel
