// The digit stage of a fixed-point field: a real's magnitude rounded to a number of decimals.
#ifndef DGSEL_TEXTIO_FIXED_H_
#define DGSEL_TEXTIO_FIXED_H_

namespace dgsel {

// The most decimals a fixed-point field carries; more are taken as this many.
inline constexpr int kMaxFixedDecimals = 30;

// A rounded magnitude as the decimal digits of (magnitude x 10^decimals): no leading zeros,
// and no digits at all when it rounded to zero. 0.015625 to 5 decimals is "1562".
struct FixedDigits {
  // Every finite double is below 10^309.
  static constexpr int kCapacity = 309 + kMaxFixedDecimals;
  char digits[kCapacity];
  int count;
};

// Rounds the magnitude of the finite `value` to `decimals` (0..kMaxFixedDecimals) decimals.
//
// The rounding works on the value's correctly rounded 18-significant-digit decimal expansion,
// not on its exact binary value: the dropped digits of that expansion decide, to nearest,
// and when they are exactly a 5 followed only by zeros the last kept digit is made even.
// So 0.015625 gives "1562" and 0.046875 "4688" (exact ties), and the double nearest 0.000155
// (a little below it) gives "16", its expansion being 1.55000000000000000e-4. At most 16
// significant digits are produced; digit positions after the 16th are "0".
FixedDigits round_fixed(double value, int decimals);

}  // namespace dgsel

#endif  // DGSEL_TEXTIO_FIXED_H_
