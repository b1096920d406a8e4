// dgsel-plan: whole animals whose responses follow the desired gains.
#include <cfenv>
#include <iostream>

#include "plan/plan.h"
#include "textio/platform.h"

int main(int argc, char** argv) {
  dgsel::use_binary_console();
  // As in dgsel: floating-point conditions never stop the run.
  std::fenv_t environment;
  std::feholdexcept(&environment);
  std::ios::sync_with_stdio(false);
  return dgsel::plan_main(argc, argv, std::cout, std::cerr);
}
