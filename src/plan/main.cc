// dgsel-plan: whole animals whose responses follow the desired gains.
#include <cfenv>
#include <iostream>

#include "plan/plan.h"
#include "textio/command_line.h"
#include "textio/platform.h"

int main(int argc, char** argv) {
  dgsel::use_binary_console();
  // As in dgsel: floating-point conditions never stop the run.
  std::fenv_t environment;
  std::feholdexcept(&environment);
  std::ios::sync_with_stdio(false);
  dgsel::CommandLine line;
  dgsel::read_command_line(argc, argv, line);
  return dgsel::plan_main(line.argc(), line.argv.data(), std::cout, std::cerr);
}
