// The local date and time of day, with milliseconds.
#ifndef DGSEL_TEXTIO_CLOCK_H_
#define DGSEL_TEXTIO_CLOCK_H_

#include <array>

namespace dgsel {

struct LocalTime {
  std::array<char, 8> date;   // yyyymmdd
  std::array<char, 10> time;  // hhmmss.mmm, milliseconds cut from the clock, not rounded
};

// Reads the platform's clock once.
LocalTime local_time_now();

// The texts of a broken-down time; `millisecond` is 0..999.
LocalTime format_local_time(int year, int month, int day, int hour, int minute, int second,
                            int millisecond);

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_CLOCK_H_
