/*
 * Builds display names in layers: the plan file's name or else a numbered one, then the words and
 * unit that follow it.
 */
#include "explain/text/labels.h"

#include <cctype>

namespace dgsel {

std::string trait_name(int32_t t) { return "形質" + std::to_string(t + 1); }

std::string trait_name(const TraitLabel& label, int32_t t) {
  return label.name.empty() ? trait_name(t) : label.name;
}

std::string trait_name_and_unit(const TraitLabel& label, int32_t t) {
  std::string text = trait_name(label, t);
  if (!label.unit.empty()) text += " (" + label.unit + ")";
  return text;
}

std::string name_then(const std::string& name, std::string_view words) {
  // Tests only the last byte. The cast keeps isalpha defined for UTF-8 bytes above 0x7F, which are
  // not letters in the C locale, so "枝肉重量" gets no blank while "BMS" does.
  const bool latin = !name.empty() && std::isalpha(static_cast<unsigned char>(name.back()));
  std::string text = name;
  if (latin) text += ' ';
  text += words;
  return text;
}

std::string ebv_axis_name(const TraitLabel& label, int32_t t) {
  std::string text = name_then(trait_name(label, t), "の EBV");
  // The unit goes on last, so that it follows "EBV" and not the name.
  if (!label.unit.empty()) text += " (" + label.unit + ")";
  return text;
}

std::string group_name(int32_t lptype, int g) {
  if (lptype != 0) return "候補";
  return g == 0 ? "雄" : "雌";
}

std::string group_word(int32_t lptype, int g) { return lptype != 0 ? "" : group_name(lptype, g); }

}  // namespace dgsel
