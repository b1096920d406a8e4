// The powers of ten that 64 bits hold, for the exact integer arithmetic of reading and
// writing decimal numbers.
#ifndef DGSEL_TEXTIO_POWERS_H_
#define DGSEL_TEXTIO_POWERS_H_

#include <array>
#include <cstdint>

namespace dgsel {

// 10^0 .. 10^19.
inline constexpr std::array<uint64_t, 20> kPowersOfTen = [] {
  std::array<uint64_t, 20> powers{};
  uint64_t power = 1;
  for (uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_POWERS_H_
