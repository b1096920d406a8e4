#include "explain/text/warnings.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

#include "explain/text/encoding.h"
#include "explain/text/labels.h"
#include "explain/text/number_text.h"

namespace dgsel {
namespace {

// The traits named in the warning, the farthest first; the rest are counted.
constexpr size_t kNamedTraits = 5;

// The data file as a command line takes it: in double quotes when it holds a blank or a byte
// that a shell or cmd.exe would read as its own.
std::string command_argument(const std::string& name) {
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || std::isalnum(byte) ||
           std::string_view("._-/\\:+,=@").find(c) != std::string_view::npos;
  });
  return plain ? name : "\"" + name + "\"";
}

}  // namespace

std::vector<std::string> drift_warning(const Explanation& e, TraitNaming naming) {
  const auto name = [&](int32_t t) {
    return naming == TraitNaming::kNumbers ? trait_name(t) : trait_name(e.trait_labels[t], t);
  };
  const std::vector<int32_t> drifting = e.drifting_traits();
  if (drifting.empty()) return {};
  const std::string limit = fixed_text(kDriftWarning, 2) + " SD";
  const int32_t most = drifting.front();
  std::string traits;
  for (size_t i = 0; i < drifting.size() && i < kNamedTraits; ++i) {
    if (i > 0) traits += "、";
    traits += name(drifting[i]);
  }
  if (drifting.size() > kNamedTraits) traits += "など";
  return {
      "注意: S印の個体の選抜反応が希望改良量の比からずれています。",
      "ずれが最も大きいのは" + name(most) + "の" + signed_text(e.traits[most].drift, 4) +
          " SD です。",
      limit + " を超えた形質は" + std::to_string(drifting.size()) + " (" + traits + ") です。",
      "整数計画で丸ごとの個体を選ぶ dgsel-plan で選び直してください (例: dgsel-plan " +
          command_argument(file_name_utf8(e.data_file)) + ")。",
  };
}

std::string drift_warning_text(const Explanation& explanation) {
  std::string text;
  for (const std::string& sentence : drift_warning(explanation, TraitNaming::kPlanFile)) {
    text += sentence;
  }
  return text;
}

std::string unshown_ids_warning(const Explanation& e) {
  if (e.unshown_ids == 0) return "";
  const CandidateValue& first = e.first_unshown_id;
  return "個体番号-1000000000以下の" + std::to_string(e.unshown_ids) + "頭 (最初は" +
         (e.lptype == 0 ? group_name(e.lptype, first.group) + "の" : "") + "個体番号" +
         std::to_string(first.id) +
         ") は、dgsel の報告書の10桁の欄に入らず ********** と書かれます。";
}

}  // namespace dgsel
