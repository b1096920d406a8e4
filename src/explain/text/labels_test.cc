#include "explain/text/labels.h"

#include <gtest/gtest.h>

namespace dgsel {
namespace {

// Japanese follows a name straight, as it follows a number; a Latin name keeps the blank that
// separates Latin from Japanese words.
TEST(Labels, JapaneseFollowsANameStraightButALatinNameKeepsItsBlank) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"形質1", "形質1の分布"},
      {"枝肉重量", "枝肉重量の分布"},
      {"rib-eye area", "rib-eye area の分布"},
      {"BMS", "BMS の分布"},
      {"", "の分布"},
  };
  for (const auto& c : cases) EXPECT_EQ(name_then(c.name, "の分布"), c.text) << c.name;
  EXPECT_EQ(ebv_axis_name({"枝肉重量", "kg"}, 0), "枝肉重量の EBV (kg)");
  EXPECT_EQ(ebv_axis_name({}, 2), "形質3の EBV");
}

}  // namespace
}  // namespace dgsel
