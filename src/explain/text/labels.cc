#include "explain/text/labels.h"

namespace dgsel {

std::string trait_name(int32_t t) { return "形質" + std::to_string(t + 1); }

std::string group_symbol(int32_t lptype, int g) {
  if (lptype != 0) return "候補個体";
  return g == 0 ? "♂" : "♀";
}

std::string group_word(int32_t lptype, int g) {
  if (lptype != 0) return "";
  return g == 0 ? "雄" : "雌";
}

}  // namespace dgsel
