// dgsel: chooses the selection candidates whose genetic response follows the desired gains.
#include <cfenv>
#include <iostream>

#include "driver/run.h"
#include "textio/platform.h"

int main() {
  dgsel::use_binary_console();
  // Floating-point conditions never stop the run: a zero divisor gives an infinity, an
  // invalid operation a NaN, and the report prints them as such.
  std::fenv_t environment;
  std::feholdexcept(&environment);
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  return dgsel::run_program(std::cin, std::cout, std::cerr);
}
