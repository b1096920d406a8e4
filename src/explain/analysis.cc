/*
 * Copies the run's parameters into the explanation and derives each trait's desired ratio.
 */
#include "explain/analysis.h"

namespace dgsel {

void analyse_run(const RunTables& tables, Explanation& explanation) {
  const RunParams& p = tables.params;
  explanation.lptype = p.lptype;
  explanation.ntrait = p.ntrait;
  explanation.iref = p.iref;
  for (int32_t t = 0; t < p.ntrait; ++t) {
    explanation.traits[t].dgain = p.dgain[t];
    // iref is 1-based: gains 0, 2, 1 with iref 2 give ratios 0, 1, 0.5.
    explanation.traits[t].desired_ratio = p.dgain[t] / p.dgain[p.iref - 1];
  }
  for (int g = 0; g < p.groups(); ++g) {
    explanation.groups[g].ncand = p.ncand[g];
    explanation.groups[g].nsel = p.nsel[g];
  }
}

}  // namespace dgsel
