#include "explain/console/diagnosis_text.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numeric>
#include <string_view>
#include <vector>

#include "explain/console/columns.h"
#include "explain/figures/trait_spread.h"
#include "explain/text/labels.h"
#include "explain/text/number_text.h"

namespace dgsel {
namespace {

// Significant digits of the largest response the table shows.
constexpr int32_t kResponseDigits = 4;
constexpr int32_t kDeviationDecimals = 3;
// The section's lines stay within this many columns, all but the one of gains to copy.
constexpr int32_t kScreenWidth = 80;
constexpr std::string_view kListIndent = "   ";

// How far the response a trait's desired gain asks for (0 for a zero gain, any response on
// the gain's side of 0 otherwise) lies outside what the trait reaches on its own.
double gap_alone(const TraitFigures& trait) {
  const double below = std::max(0.0, trait.reachable_low);
  const double above = std::max(0.0, -trait.reachable_high);
  if (trait.dgain > 0.0) return above;
  if (trait.dgain < 0.0) return below;
  return below + above;
}

// The decimals of every response the section shows.
int32_t response_decimals(const Explanation& e) {
  double largest = 0.0;
  for (int32_t t = 0; t < e.ntrait; ++t) {
    const TraitFigures& f = e.traits[t];
    for (const double v : {f.reachable_low, f.reachable_high, f.candidate_mean, f.nearest}) {
      largest = std::max(largest, std::fabs(v));
    }
  }
  return decimals_for(largest, kResponseDigits);
}

// One line of the section from its pieces.
void line(std::string& out, std::initializer_list<std::string_view> pieces) {
  out += ' ';
  for (const std::string_view piece : pieces) out += piece;
  out += '\n';
}

// `heading` and its entries separated by 、, a line broken before an entry that would pass the
// screen's width.
void list_lines(std::string& out, std::string_view heading,
                const std::vector<std::string>& entries) {
  std::string current(" ");
  current += heading;
  current += ' ';
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string entry = entries[i];
    if (i + 1 < entries.size()) entry += "、";
    if (i > 0 && display_width(current) + display_width(entry) > kScreenWidth) {
      out += current;
      out += '\n';
      current = std::string(kListIndent) + ' ';
    }
    current += entry;
  }
  out += current;
  out += '\n';
}

// The traits that give way, the farthest first.
std::vector<std::string> traits_giving_way(const Explanation& e) {
  std::vector<std::string> entries;
  for (const int32_t t : e.traits_giving_way()) entries.push_back(trait_name(t));
  return entries;
}

std::vector<TextColumn> trait_table(const Explanation& e, bool with_suggestion) {
  const int32_t decimals = response_decimals(e);
  std::vector<TextColumn> columns = {
      {"形質", {}}, {"希望改良量", {}}, {"最小", {}}, {"最大", {}}, {"全候補\nの平均", {}}};
  if (e.diagnosis.found) {
    columns.insert(columns.end(), {{"最も近い\n到達可能点", {}}, {"ずれ(SD)", {}}});
  }
  if (with_suggestion) columns.push_back({"代わりの\n希望改良量(案)", {}});
  for (int32_t t = 0; t < e.ntrait; ++t) {
    const TraitFigures& f = e.traits[t];
    std::vector<std::string> cells = {
        std::to_string(t + 1), shortest_text(f.dgain), fixed_text(f.reachable_low, decimals),
        fixed_text(f.reachable_high, decimals), fixed_text(f.candidate_mean, decimals)};
    if (e.diagnosis.found) {
      cells.push_back(fixed_text(f.nearest, decimals));
      // A trait without spread counts its deviation as it stands (footnote *).
      cells.push_back(signed_text(f.standardized_deviation(), kDeviationDecimals) +
                      (f.spread > 0.0 ? " " : "*"));
    }
    if (with_suggestion) cells.push_back(shortest_text(f.suggested_gain));
    for (size_t c = 0; c < cells.size(); ++c) columns[c].cells.push_back(cells[c]);
  }
  return columns;
}

int32_t widest_line(const std::string& text) {
  int32_t widest = 0;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    widest = std::max(widest, display_width(std::string_view(text).substr(start, end - start)));
    start = end + 1;
  }
  return widest;
}

// The table of traits, without the gains to try when they take more digits than the screen
// has room for: the line to copy shows them.
std::string trait_table_text(const Explanation& e) {
  std::string text = render_columns(trait_table(e, e.diagnosis.suggested));
  if (widest_line(text) > kScreenWidth) text = render_columns(trait_table(e, false));
  return text;
}

// Where the candidates' mean lies: the trait whose mean is farthest from the base, and what a
// zero desired gain asks for.
void candidate_mean_lines(const Explanation& e, std::string& out) {
  std::vector<int32_t> traits(static_cast<size_t>(e.ntrait));
  std::iota(traits.begin(), traits.end(), 0);
  const auto off_base = [&](int32_t t) {
    return e.traits[t].candidate_mean / deviation_unit(e.traits[t].spread);
  };
  const int32_t farthest = *std::max_element(
      traits.begin(), traits.end(),
      [&](int32_t a, int32_t b) { return std::fabs(off_base(a)) < std::fabs(off_base(b)); });
  line(out, {"最小・最大: その形質だけで各群の下位・上位の選抜頭数を選んだときの選抜反応。"});
  line(out, {"全候補の平均が基準0から最も遠い形質: ", trait_name(farthest), " (",
             signed_text(off_base(farthest), 2), " SD)。"});
  if (std::any_of(e.traits.begin(), e.traits.begin() + e.ntrait,
                  [](const TraitFigures& f) { return f.dgain == 0.0 && gap_alone(f) > 0.0; })) {
    line(out, {"希望改良量0は選抜反応を全候補の平均でなく基準0に保つことです。"});
  }
}

void alone_lines(const Explanation& e, std::string& out) {
  const int32_t decimals = response_decimals(e);
  std::vector<std::string> entries;
  for (int32_t t = 0; t < e.ntrait; ++t) {
    const double gap = gap_alone(e.traits[t]);
    if (gap > 0.0) {
      entries.push_back(trait_name(t) + " (差" + fixed_text(gap, decimals) + ")");
    }
  }
  if (entries.empty()) {
    line(out, {"どの形質も単独では届きます。届かないのは形質の組み合わせです。"});
  } else {
    list_lines(out, "単独でも届かない形質:", entries);
  }
}

void nearest_lines(const Explanation& e, std::string& out) {
  const Diagnosis& d = e.diagnosis;
  const std::string distance = fixed_text(d.distance, kDeviationDecimals);
  if (d.points_away) {
    line(out, {"希望改良量の向きに進むほど到達できる選抜反応から遠ざかります (k = 0)。"});
    line(out, {"最も近い到達可能点: 基準0に最も近い選抜反応。距離", distance, " SD。"});
  } else {
    const std::string where = " 最も近い到達可能点: 希望改良量の k 倍 (k = " +
                              fixed_text(d.multiple, decimals_for(d.multiple, kResponseDigits)) +
                              ") に最も近い点。";
    const std::string how_far = "距離" + distance + " SD。";
    // A small multiple takes many decimals: the distance then goes on a line of its own.
    if (display_width(where) + display_width(how_far) > kScreenWidth) {
      out += where + '\n' + std::string(kListIndent) + ' ' + how_far + '\n';
    } else {
      out += where + how_far + '\n';
    }
  }
  if (std::any_of(e.traits.begin(), e.traits.begin() + e.ntrait,
                  [](const TraitFigures& f) { return !(f.spread > 0.0); })) {
    line(out, {"*: 育種価がすべて等しい形質。選抜反応は動かず、ずれは育種価の単位です。"});
  }
  const std::vector<std::string> giving_way = traits_giving_way(e);
  if (giving_way.empty()) {
    line(out, {"ずれは丸め誤差ほどで、希望改良量の方向は到達できる選抜反応の境にあります。"});
  } else {
    list_lines(out, "希望を緩める必要がある形質 (ずれの大きい順):", giving_way);
  }
}

void suggestion_lines(const Explanation& e, std::string& out) {
  if (!e.diagnosis.suggested) {
    line(out, {"解けると確かめられる代わりの希望改良量 (案) は見つかりませんでした。"});
    line(out, {"最も近い到達可能点の選抜反応の比を目安にしてください。"});
    return;
  }
  line(out, {"代わりの希望改良量 (案): 解けると確かめた値 (", trait_name(e.iref - 1),
             e.diagnosis.reference_kept ? "はそのまま)。" : "は保てません)。"});
  std::string gains;
  for (int32_t t = 0; t < e.ntrait; ++t) {
    gains += ' ';
    gains += shortest_text(e.traits[t].suggested_gain);
  }
  line(out, {gains});
}

}  // namespace

std::string render_diagnosis(const Explanation& explanation) {
  const Explanation& e = explanation;
  std::string out;
  line(out, {"【実行可能解がない理由】"});
  line(out, {"選抜反応は選抜群の平均育種価", e.lptype == 0 ? " (雄と雌の平均) " : "",
             "で、育種価の基準0から測ります。"});
  line(out, {"希望改良量に比例する選抜反応は、候補をどう選んでも得られません。"});
  out += trait_table_text(e);
  candidate_mean_lines(e, out);
  alone_lines(e, out);
  if (!e.diagnosis.found) {
    line(out, {"最も近い到達可能点を求める補助 LP が解けませんでした。"});
    line(out, {"最も近い到達可能点と代わりの希望改良量 (案) は示せません。"});
    return out;
  }
  nearest_lines(e, out);
  suggestion_lines(e, out);
  return out;
}

}  // namespace dgsel
