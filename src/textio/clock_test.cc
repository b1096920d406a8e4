/*
 * Checks the digit texts for fixed times and, for the running clock, only their shape.
 */
#include "textio/clock.h"

#include <gtest/gtest.h>

#include <string>

namespace dgsel {
namespace {

TEST(Clock, DateAndTimeTextsAreZeroPadded) {
  // Single-digit parts show the padding: 9, 5 and 7 become "090507".
  const LocalTime t = format_local_time(2007, 11, 12, 9, 5, 7, 129);
  EXPECT_EQ(std::string(t.date.data(), t.date.size()), "20071112");
  EXPECT_EQ(std::string(t.time.data(), t.time.size()), "090507.129");
  const LocalTime u = format_local_time(2026, 1, 2, 0, 0, 0, 5);
  EXPECT_EQ(std::string(u.time.data(), u.time.size()), "000000.005");
}

// The current time cannot be predicted, so no value is compared.
TEST(Clock, NowHasTheShapeOfADateAndATime) {
  const LocalTime t = local_time_now();
  for (char c : t.date) EXPECT_TRUE(c >= '0' && c <= '9');
  EXPECT_EQ(t.time[6], '.');
}

}  // namespace
}  // namespace dgsel
