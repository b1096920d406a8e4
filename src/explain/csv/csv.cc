#include "explain/csv/csv.h"

#include <charconv>
#include <cstddef>

#include "explain/figures/candidates.h"
#include "explain/figures/share_bound.h"
#include "explain/text/number_text.h"

namespace dgsel {
namespace {

void append_integer(std::string& out, int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace

std::string render_csv(const RunTables& tables, const Explanation& explanation) {
  const RunParams& p = tables.params;
  const CandidateTable& c = tables.candidates;
  std::string out = "group,rank,id,share,fractional,selected,index";
  for (int32_t t = 1; t <= p.ntrait; ++t) {
    out += ",ebv";
    append_integer(out, t);
  }
  out += "\r\n";
  // About 12 bytes per number.
  out.reserve(out.size() + static_cast<size_t>(p.ncand[0] + p.ncand[1]) * (24 + 12 * p.ntrait));
  // Only an optimal solve has shares worth showing and chosen lists; before the choice the
  // candidates stand in data-file order.
  const bool chosen = explanation.outcome == SolveOutcome::kOptimal;
  for (int g = 0; g < p.groups(); ++g) {
    for (int32_t i = 0; i < p.ncand[g]; ++i) {
      append_integer(out, g + 1);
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
