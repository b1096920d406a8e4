// The names the page gives traits and groups.
#ifndef DGSEL_EXPLAIN_TEXT_LABELS_H_
#define DGSEL_EXPLAIN_TEXT_LABELS_H_

#include <cstdint>
#include <string>

namespace dgsel {

// "形質1" for trait index 0.
std::string trait_name(int32_t t);

// "♂" and "♀" for LP type 0's groups, "候補個体" for LP type 1's one group.
std::string group_name(int32_t lptype, int g);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_TEXT_LABELS_H_
