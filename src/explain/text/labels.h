// The names dgsel-explain gives traits and groups, on the console and on the page alike.
#ifndef DGSEL_EXPLAIN_TEXT_LABELS_H_
#define DGSEL_EXPLAIN_TEXT_LABELS_H_

#include <cstdint>
#include <string>

namespace dgsel {

// "形質1" for trait index 0.
std::string trait_name(int32_t t);

// The page's names of the groups: "♂" and "♀" for LP type 0's, "候補個体" for LP type 1's
// one group.
std::string group_symbol(int32_t lptype, int g);

// The summary's: "雄" and "雌" for LP type 0's groups; none for LP type 1's one group, which
// the summary does not name.
std::string group_word(int32_t lptype, int g);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_TEXT_LABELS_H_
