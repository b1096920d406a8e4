#include "explain/csv/csv.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>
#include <vector>

#include "explain/figures/candidates.h"
#include "explain/figures/share_bound.h"
#include "explain/text/csv_field.h"
#include "explain/text/number_text.h"
#include "planfile/plan_file.h"

namespace dgsel {
namespace {

void append_integer(std::string& out, int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// The header line: the trait columns by the plan file's names, "ebv1" for a trait it does not
// name. A name outside ASCII makes the file UTF-8, with the byte order mark by which
// spreadsheets tell it from the system's code page.
std::string header(const Explanation& explanation, int32_t ntrait) {
  std::string out = "group,rank,id,share,fractional,selected,index";
  for (int32_t t = 0; t < ntrait; ++t) {
    out += ',';
    const std::string& name = explanation.trait_labels[t].name;
    if (name.empty()) {
      out += "ebv";
      append_integer(out, t + 1);
    } else {
      out += csv_field(name);
    }
  }
  out += "\r\n";
  const bool ascii = std::all_of(out.begin(), out.end(),
                                 [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
  return ascii ? out : "\xef\xbb\xbf" + out;
}

}  // namespace

std::string render_csv(const RunTables& tables, const Explanation& explanation) {
  const RunParams& p = tables.params;
  const CandidateTable& c = tables.candidates;
  const std::vector<std::string_view> groups = plan_group_keys(p.lptype);
  std::string out = header(explanation, p.ntrait);
  // About 12 bytes per number.
  out.reserve(out.size() + static_cast<size_t>(p.ncand[0] + p.ncand[1]) * (24 + 12 * p.ntrait));
  // Only an optimal solve has shares worth showing and chosen lists; before the choice the
  // candidates stand in data-file order.
  const bool chosen = explanation.outcome == SolveOutcome::kOptimal;
  for (int g = 0; g < p.groups(); ++g) {
    for (int32_t i = 0; i < p.ncand[g]; ++i) {
      out += groups[g];
      out += ',';
      append_integer(out, i + 1);
      out += ',';
      append_integer(out, c.idno[g][i]);
      out += ',';
      if (chosen) append_shortest_text(out, tables.lp.lpval[g][i]);
      out += chosen && is_fractional(tables.lp.lpval[g][i], p.nsel[g]) ? ",1" : ",0";
      out += chosen && i < p.nsel[g] ? ",1," : ",0,";
      if (explanation.index.found) append_shortest_text(out, explanation.index.value[g][i]);
      const double* ebv = candidate_ebv(tables, chosen, g, i);
      for (int32_t t = 0; t < p.ntrait; ++t) {
        out += ',';
        append_shortest_text(out, ebv[t]);
      }
      out += "\r\n";
    }
  }
  return out;
}

}  // namespace dgsel
