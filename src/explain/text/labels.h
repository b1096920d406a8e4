// The names dgsel-explain gives traits and groups, on the console and on the page alike.
#ifndef DGSEL_EXPLAIN_TEXT_LABELS_H_
#define DGSEL_EXPLAIN_TEXT_LABELS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace dgsel {

// "形質1" for trait index 0.
std::string trait_name(int32_t t);

// A trait's name and unit as dgsel-plan's plan file gives them; empty where it gives none.
struct TraitLabel {
  std::string name;
  std::string unit;
};

// The trait's name: the plan file's, or "形質1" for trait index 0.
std::string trait_name(const TraitLabel& label, int32_t t);
// The name and the unit where there is one: "枝肉重量 (kg)".
std::string trait_name_and_unit(const TraitLabel& label, int32_t t);
// A name and the Japanese words after it: "形質1の分布", but "rib-eye area の分布" (a blank
// only after a Latin letter, as between Latin and Japanese words everywhere else).
std::string name_then(const std::string& name, std::string_view words);
// What an axis of the trait's EBVs is named: "枝肉重量の EBV (kg)".
std::string ebv_axis_name(const TraitLabel& label, int32_t t);

// The names of the groups: "雄" and "雌" for LP type 0's, "候補" for LP type 1's one group
// (dgsel's report keeps its own ♂ and ♀).
std::string group_name(int32_t lptype, int g);

// The summary's: LP type 0's groups by name; none for LP type 1's one group, which the
// summary does not name.
std::string group_word(int32_t lptype, int g);

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_TEXT_LABELS_H_
