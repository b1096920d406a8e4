/*
 * Writes one HTML table per group for its marked animals, which are the first nsel[g] entries of
 * the group's candidate list. The decimals of the EBV columns are settled once for the whole run,
 * then each group gets its headings, its rows up to the limit and, when rows were left out, a note
 * pointing to the CSV. Everything is appended to the caller's string in page order.
 */
#include "explain/page/animal_list.h"

#include <algorithm>
#include <array>
#include <vector>

#include "explain/figures/candidates.h"
#include "explain/page/html.h"
#include "explain/page/page_frame.h"
#include "explain/page/table_markup.h"
#include "explain/text/labels.h"
#include "explain/text/number_text.h"

namespace dgsel {
namespace {

// The headings: the animal's own columns, then one column per trait under "EBV".
void open_list(std::string& out, std::string_view caption, const Explanation& e) {
  // The heading takes two rows: the animal's own columns span both, while "EBV" spans the ntrait
  // columns whose trait names fill the second row. Each body row must therefore hold 4 + ntrait
  // cells in this order. The table body is left open for the caller's rows and close_table.
  const int32_t ntrait = e.ntrait;
  out += kWideOpen;
  out += "<table><caption>";
  append_html_text(out, caption);
  out += "</caption><thead><tr>";
  for (const char* heading : {"個体番号", "順位", "寄与割合", "選抜指数"}) {
    out += "<th scope=\"col\" rowspan=\"2\">";
    out += heading;
    out += "</th>";
  }
  out += "<th scope=\"colgroup\" colspan=\"" + std::to_string(ntrait) + "\">EBV</th></tr><tr>";
  for (int32_t t = 0; t < ntrait; ++t) {
    out += "<th scope=\"col\">";
    append_html_text(out, trait_name_and_unit(e.trait_labels[t], t));
    out += "</th>";
  }
  out += "</tr></thead><tbody>\n";
}

// Per trait, the decimals of its EBVs in the list: those of its spread, or the most the listed
// animals' EBVs have in the data file when those are fewer.
std::array<int32_t, kMaxTraits> ebv_decimals(const RunTables& tables, const FigureScales& scales) {
  // The maximum runs over all groups, so a trait shows the same decimals in each group's table. If
  // the listed EBVs have at most 2 decimals and the spread calls for 3, the column shows 2; if
  // they have 4, it shows 3. With no marked animals the result is 0.
  const RunParams& p = tables.params;
  std::array<int32_t, kMaxTraits> decimals{};
  for (int g = 0; g < p.groups(); ++g) {
    for (int32_t i = 0; i < std::min(p.nsel[g], kListedAnimals); ++i) {
      const double* ebv = candidate_ebv(tables, true, g, i);
      for (int32_t t = 0; t < p.ntrait; ++t) {
        decimals[t] = std::max(decimals[t], given_decimals(ebv[t]));
      }
    }
  }
  for (int32_t t = 0; t < p.ntrait; ++t) {
    decimals[t] = std::min(decimals[t], page_decimals(scales.trait[t]));
  }
  return decimals;
}

}  // namespace

void append_marked_animals(std::string& out, const RunTables& tables, const Explanation& e,
                           const FigureScales& scales, std::string_view csv_file_utf8) {
  const RunParams& p = tables.params;
  const std::array<int32_t, kMaxTraits> decimals = ebv_decimals(tables, scales);
  for (int g = 0; g < p.groups(); ++g) {
    const int32_t marked = p.nsel[g];
    const int32_t listed = std::min(marked, kListedAnimals);
    const std::vector<double>& index = e.index.value[g];
    std::string caption = p.lptype == 0 ? group_name(p.lptype, g) + "の S印の個体" : "S印の個体";
    open_list(out, caption + " (" + std::to_string(marked) + "頭)", e);
    for (int32_t i = 0; i < listed; ++i) {
      // The index may not have been found, or may hold fewer values than there are rows; such rows
      // get an empty-value cell, which keeps the columns aligned.
      const bool has_index = e.index.found && static_cast<size_t>(i) < index.size();
      std::vector<Cell> cells = {count_cell(i + 1),
                                 figure_cell(tables.lp.lpval[g][i], scales.share),
                                 has_index ? figure_cell(index[i], scales.index) : no_cell()};
      const double* ebv = candidate_ebv(tables, true, g, i);
      for (int32_t t = 0; t < p.ntrait; ++t) {
        cells.push_back({page_figure(ebv[t], scales.trait[t], decimals[t]), true});
      }
      append_row(out, std::to_string(tables.candidates.idno[g][i]), cells);
    }
    close_table(out);
    // A group that fits the limit needs no note, and one with no marked animals still gets its
    // headings. With 350 marked, the note says the first 300 are listed and 50 more are in the
    // CSV.
    if (listed == marked) continue;
    std::string rest = "最初の" + std::to_string(listed) + "頭です。残りの" +
                       std::to_string(marked - listed) + "頭は、全候補の一覧の CSV ";
    // Without a CSV name the note tells the reader which option writes one.
    if (csv_file_utf8.empty()) {
      rest += "(--csv ファイル で書き出せます)";
    } else {
      rest += '(';
      rest += csv_file_utf8;
      rest += ')';
    }
    rest += " にあります。";
    append_element(out, "p", rest, "note");
  }
}

}  // namespace dgsel
