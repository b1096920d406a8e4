#include "explain/text/encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "test_console.h"

namespace dgsel {
namespace {

// dgsel's messages are Shift-JIS; they reach the explaining console as UTF-8 text (and on
// Windows as they are).
TEST(Text, ShiftJisMessagesReadAsUtf8) {
  const struct {
    const char* utf8;
  } cases[] = {
      {" 形質数は２以上必要です."},
      {" NO FEASIBLE SOLUTION ! 12"},
      {" 解が制約を満たしません (数値誤差) !"},
      {" ♂候補個体 ♀ 結果ソ"},  // ソ ends in the byte 0x5C
      {""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sjis_to_utf8(testing::sjis(c.utf8)), c.utf8) << c.utf8;
  }
}

// A message as dgsel's console printed it reaches the summary with LF line ends, so that
// the console's own line ends are added once.
TEST(Text, ConsoleLinesTakeLfLineEnds) {
  EXPECT_EQ(console_lines_to_utf8(testing::sjis(" 実行可能解なし\r\n 12\n")),
            " 実行可能解なし\n 12\n");
  EXPECT_EQ(console_lines_to_utf8("\r\r\n"), "\r\n");
}

TEST(Text, ConsoleShowsUtf8InItsCodePage) {
#ifdef _WIN32
  EXPECT_EQ(utf8_for_console("形質\n"), testing::sjis("形質") + "\r\n");
#else
  EXPECT_EQ(utf8_for_console("形質\n"), "形質\n");
#endif
}

}  // namespace
}  // namespace dgsel
