/*
 * Turns the local time into fixed-width digit texts. Each platform has its own local_time_now, and
 * both pass their numbers to format_local_time, so the layout is decided in one place.
 */
#include "textio/clock.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <chrono>
#include <ctime>
#endif

namespace dgsel {
namespace {

// Fills from the last digit back: 7 in two places gives "07". Digits beyond `count` are dropped
// from the front, and a negative value would not give digits.
void put_digits(char* out, int value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

LocalTime format_local_time(int year, int month, int day, int hour, int minute, int second,
                            int millisecond) {
  LocalTime t;
  put_digits(&t.date[0], year, 4);
  put_digits(&t.date[4], month, 2);
  put_digits(&t.date[6], day, 2);
  put_digits(&t.time[0], hour, 2);
  put_digits(&t.time[2], minute, 2);
  put_digits(&t.time[4], second, 2);
  t.time[6] = '.';
  put_digits(&t.time[7], millisecond, 3);
  return t;
}

#ifdef _WIN32

// The Windows clock gives the local time with its milliseconds in one reading.
LocalTime local_time_now() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return format_local_time(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                           local.wSecond, local.wMilliseconds);
}

#else

LocalTime local_time_now() {
  using namespace std::chrono;
  // Seconds and milliseconds come from this one reading, so they cannot straddle a second.
  const auto now = system_clock::now();
  const auto since_epoch = now.time_since_epoch();
  // Cut to whole seconds first, because to_time_t may round instead of truncating.
  const std::time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(
      system_clock::time_point(duration_cast<std::chrono::seconds>(since_epoch))));
  const int millisecond = static_cast<int>(duration_cast<milliseconds>(since_epoch).count() % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_year counts from 1900 and tm_mon from 0.
  return format_local_time(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec, millisecond);
}

#endif

}  // namespace dgsel
