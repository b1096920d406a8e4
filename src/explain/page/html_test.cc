/*
 * Compares html_text with exact output bytes for a table of inputs, and append_element's markup
 * with and without a class.
 */
#include "explain/page/html.h"

#include <gtest/gtest.h>

#include <string>

namespace dgsel {
namespace {

TEST(Html, TextIsEscapedAndAlwaysUtf8) {
  // Some literals are split because a hex escape swallows every hex digit behind it, and b is one.
  // The case with a NUL passes its length, 5, since the string would otherwise end after the a.
  const struct {
    std::string text;
    std::string html;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"<b>&\"x'", "&lt;b&gt;&amp;&quot;x&#39;"},
      {"&amp;", "&amp;amp;"},  // escaped once more, never taken as a reference
      {"形質 ♂ ♀", "形質 ♂ ♀"},
      {"\xf0\x9f\x90\x84", "\xf0\x9f\x90\x84"},  // a four-byte character
      {"a\xff"
       "b",
       "a\xef\xbf\xbd"
       "b"},                                                                     // not UTF-8 at all
      {"\x8c\x60\x8e\xbf", "\xef\xbf\xbd`\xef\xbf\xbd\xef\xbf\xbd"},             // Shift-JIS 形質
      {"\xe5\xbd", "\xef\xbf\xbd\xef\xbf\xbd"},                                  // cut short
      {"\xc0\xbc", "\xef\xbf\xbd\xef\xbf\xbd"},                                  // overlong '<'
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},                  // a surrogate
      {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // > U+10FFFF
      {std::string("a\0b\x1b\x7f", 5),
       "a\xef\xbf\xbd"
       "b\xef\xbf\xbd\xef\xbf\xbd"},
      {"tab\tline\n", "tab\tline\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(html_text(c.text), c.html) << c.text;
}

// Both calls append to one string, so the expected value also shows that earlier output stays and
// that each element ends its own line.
TEST(Html, ElementWithAndWithoutClass) {
  std::string out;
  append_element(out, "p", "a<b", "note");
  append_element(out, "h2", "形質");
  EXPECT_EQ(out, "<p class=\"note\">a&lt;b</p>\n<h2>形質</h2>\n");
}

}  // namespace
}  // namespace dgsel
