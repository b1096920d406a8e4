#include "textio/console.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

namespace dgsel {
namespace {

// A stream buffer that takes nothing, as standard output does on a full disk.
class RefusingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(Console, LinesEndWithTheConsoleLineEnd) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  Diagnostics diag(err);
  Console console{in, out, &diag};
  EXPECT_FALSE(write_console_line(console, "a"));
  EXPECT_FALSE(write_console_items(console, {}));
  const std::string eol(kConsoleEol);
  EXPECT_EQ(out.str(), std::string("a").append(eol).append(" ").append(eol));
  EXPECT_EQ(err.str(), "");
}

// A caller who redirected the console must learn that the run failed: the first line that
// cannot be written is a fatal diagnostic naming standard output.
TEST(Console, LineThatCannotBeWrittenIsFatal) {
  RefusingBuffer refusing;
  std::ostream out(&refusing);
  std::istringstream in;
  std::ostringstream err;
  Diagnostics diag(err);
  Console console{in, out, &diag};
  const MaybeFatal failed = write_console_line(console, "a prompt");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->kind, DiagKind::kWriteFailed);
  EXPECT_EQ(failed->file, "standard output");
  EXPECT_EQ(err.str().rfind("dgsel: fatal (16): the file cannot be written: standard output", 0),
            0u)
      << err.str();
  EXPECT_EQ(diag.exit_status, kFatal);
}

}  // namespace
}  // namespace dgsel
