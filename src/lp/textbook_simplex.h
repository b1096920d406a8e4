// The simplex method of the solver in its plainest form, for tests to hold the solver to: the
// tableau by columns, every step written out element by element in the order the method
// states, one plain scan for the pricing, one full pass of the tableau per exchange step. The
// solver reorganises that work (deferred row updates, blocks of columns, threads, vectors) but
// must give every value to the last bit as this does.
#ifndef DGSEL_LP_TEXTBOOK_SIMPLEX_H_
#define DGSEL_LP_TEXTBOOK_SIMPLEX_H_

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "lp/constants.h"
#include "lp/kernels.h"
#include "lp/scaling.h"
#include "lp/stndrd.h"
#include "lp/test_lp.h"

namespace dgsel::testing {

// The tableau state of the method by columns: entry (i, k) at amat[k * ld + i].
struct TextbookTableau {
  int32_t nrow = 0;
  int32_t ntc = 0;
  int32_t ld = 0;
  std::vector<double> amat;
  std::vector<double> rhs;
  std::vector<int32_t> ibasis;
  std::vector<int32_t> inonb;
  std::vector<int32_t> iatub;

  double& at(int32_t i, int32_t k) { return amat[static_cast<std::size_t>(k) * ld + i]; }
};

// The exchange step on row r and position k: every other position's o = amat(r,i) / p, its
// reduced cost and rows, then the pivot position's.
inline void textbook_pivot(TextbookTableau& t, std::vector<double>& dj, int32_t r, int32_t k) {
  const double p = t.at(r, k);
  for (int32_t c = 0; c < t.ntc; ++c) {
    if (c == k) continue;
    const double o = t.at(r, c) / p;
    dj[c] = dj[c] - o * dj[k];
    for (int32_t i = 0; i < t.nrow; ++i) {
      if (i != r) t.at(i, c) = t.at(i, c) - o * t.at(i, k);
    }
    t.at(r, c) = o;
  }
  dj[k] = -dj[k] / p;
  for (int32_t i = 0; i < t.nrow; ++i) {
    if (i != r) t.at(i, k) = -t.at(i, k) / p;
  }
  t.at(r, k) = 1.0 / p;
}

// One phase's iterations: pricing by one scan, the ratio test, the move and the exchange.
// Returns false when the iteration limit stopped it.
inline bool textbook_iterate(TextbookTableau& t, std::vector<double>& dj, double& zval,
                             const std::vector<double>& xlow, const std::vector<double>& xupp,
                             int64_t limit, int32_t& iter) {
  int32_t kin = 0;
  for (;;) {
    double best = 0.0;
    for (int32_t k = 0; k < t.ntc; ++k) {
      const double d = dj[k];
      if (t.iatub[k] == 1 ? d > std::fabs(best) : d <= -std::fabs(best)) {
        best = d;
        kin = k;
      }
    }
    if (std::fabs(best) < kLpTol) return true;
    ++iter;
    const int32_t v = t.inonb[kin];
    const bool falls = t.iatub[kin] == 1;
    double theta = xupp[v] - xlow[v];
    int32_t irow = kBoundFlip;
    int32_t lcase = 0;
    for (int32_t i = 0; i < t.nrow; ++i) {
      const double a = t.at(i, kin);
      const int32_t b = t.ibasis[i];
      if (!falls && a > kLpTol) {
        const double ratio = (t.rhs[i] - xlow[b]) / a;
        if (ratio < theta) theta = ratio, irow = i, lcase = 0;
      } else if (!falls && a < -kLpTol) {
        const double ratio = (t.rhs[i] - xupp[b]) / a;
        if (ratio < theta) theta = ratio, irow = i, lcase = 1;
      } else if (falls && a < -kLpTol) {
        const double ratio = (xlow[b] - t.rhs[i]) / a;
        if (ratio <= theta) theta = ratio, irow = i, lcase = 0;
      } else if (falls && a > kLpTol) {
        const double ratio = (xupp[b] - t.rhs[i]) / a;
        if (ratio <= theta) theta = ratio, irow = i, lcase = 1;
      }
    }
    for (int32_t i = 0; i < t.nrow; ++i) {
      if (i == irow) continue;
      t.rhs[i] = falls ? t.rhs[i] + theta * t.at(i, kin) : t.rhs[i] - theta * t.at(i, kin);
    }
    zval = falls ? zval - theta * dj[kin] : zval + theta * dj[kin];
    if (irow == kBoundFlip) {
      t.iatub[kin] = falls ? 0 : 1;
    } else {
      t.rhs[irow] = falls ? xupp[v] - theta : xlow[v] + theta;
      std::swap(t.ibasis[irow], t.inonb[kin]);
      t.iatub[kin] = lcase;
      textbook_pivot(t, dj, irow, kin);
    }
    if (iter > limit) return false;
  }
}

// The drive-out of the artificial variables (nvar and beyond) still basic, the deletion of
// the redundant rows and the compaction to the non-artificial positions, columns nrow apart.
inline void textbook_drvout(TextbookTableau& t, std::vector<double>& dj, int32_t nvar,
                            const std::vector<double>& xlow, const std::vector<double>& xupp) {
  int32_t i = 0;
  while (i < t.nrow) {
    if (t.ibasis[i] < nvar) {
      ++i;
      continue;
    }
    int32_t n = -1;
    for (int32_t c = 0; c < t.ntc && n < 0; ++c) {
      if (t.inonb[c] < nvar && std::fabs(t.at(i, c)) > kLpTol) n = c;
    }
    if (n >= 0) {
      textbook_pivot(t, dj, i, n);
      const int32_t v = t.inonb[n];
      t.rhs[i] = t.iatub[n] == 1 ? xupp[v] : xlow[v];
      std::swap(t.ibasis[i], t.inonb[n]);
      ++i;
      continue;
    }
    --t.nrow;
    if (i >= t.nrow) break;
    for (int32_t q = i; q < t.nrow; ++q) {
      t.ibasis[q] = t.ibasis[q + 1];
      t.rhs[q] = t.rhs[q + 1];
      for (int32_t c = 0; c < t.ntc; ++c) t.at(q, c) = t.at(q + 1, c);
    }
  }
  TextbookTableau packed;
  packed.nrow = t.nrow;
  packed.ld = t.nrow;
  packed.rhs = t.rhs;
  packed.ibasis = t.ibasis;
  for (int32_t c = 0; c < t.ntc; ++c) {
    if (t.inonb[c] >= nvar) continue;
    packed.inonb.push_back(t.inonb[c]);
    packed.iatub.push_back(t.iatub[c]);
    for (int32_t q = 0; q < t.nrow; ++q) packed.amat.push_back(t.at(q, c));
  }
  packed.ntc = static_cast<int32_t>(packed.inonb.size());
  t = std::move(packed);
}

// Everything a solve leaves, for comparison bit by bit.
struct TextbookOutcome {
  SolveOutcome outcome = SolveOutcome::kOptimal;
  int32_t iter1 = 0;
  int32_t iter2 = 0;
  int32_t nrow = 0;
  std::vector<double> xsol;
  double objval = 0.0;
  TextbookTableau final_tableau;  // as the last phase run left it
  std::vector<double> dj;         // its reduced costs by position
};

// The phase-1 start: every variable on the bound nearer zero, the residuals' artificial
// variables and their bounds, the sum of infeasibilities and the phase-1 reduced costs.
inline double textbook_phase1_start(TextbookTableau& t, std::vector<double>& dj, int32_t nvar,
                                    std::vector<double>& xlow, std::vector<double>& xupp) {
  for (int32_t j = 0; j < nvar; ++j) {
    t.inonb[j] = j;
    t.iatub[j] = std::fabs(xupp[j]) < std::fabs(xlow[j]) ? 1 : 0;
  }
  std::vector<char> negative(t.nrow);
  double sinf = 0.0;
  for (int32_t i = 0; i < t.nrow; ++i) {
    double s = 0.0;
    for (int32_t j = 0; j < nvar; ++j) s += t.at(i, j) * (t.iatub[j] == 1 ? xupp[j] : xlow[j]);
    const double res = t.rhs[i] - s;
    t.rhs[i] = res;
    t.ibasis[i] = nvar + i;
    negative[i] = res >= 0.0 ? 0 : 1;
    if (negative[i] == 0) {
      xlow[nvar + i] = 0.0;
      xupp[nvar + i] = kArtificialFactor * std::fmax(res, kArtificialUpperFloor);
    } else {
      xlow[nvar + i] = kArtificialFactor * std::fmin(res, kArtificialLowerCeiling);
      xupp[nvar + i] = 0.0;
    }
    sinf = sinf + std::fabs(res);
  }
  for (int32_t j = 0; j < nvar; ++j) {
    double d = 0.0;
    for (int32_t i = 0; i < t.nrow; ++i) d = negative[i] == 0 ? d - t.at(i, j) : d + t.at(i, j);
    dj[j] = d;
  }
  return sinf;
}

// The phase-2 start: the reduced costs of the objective and its value at the current basis.
inline double textbook_phase2_start(const TextbookTableau& t, std::vector<double>& cost,
                                    const std::vector<double>& xlow,
                                    const std::vector<double>& xupp) {
  std::vector<double> w(t.ntc);
  for (int32_t k = 0; k < t.ntc; ++k) {
    double s = 0.0;
    for (int32_t i = 0; i < t.nrow; ++i) {
      s += t.amat[static_cast<std::size_t>(k) * t.ld + i] * cost[t.ibasis[i]];
    }
    w[k] = cost[t.inonb[k]] - s;
  }
  double basic_part = 0.0;
  for (int32_t i = 0; i < t.nrow; ++i) basic_part += t.rhs[i] * cost[t.ibasis[i]];
  double nonbasic_part = 0.0;
  for (int32_t k = 0; k < t.ntc; ++k) {
    const int32_t v = t.inonb[k];
    nonbasic_part += cost[v] * (t.iatub[k] == 1 ? xupp[v] : xlow[v]);
  }
  for (int32_t k = 0; k < t.ntc; ++k) cost[k] = w[k];
  return basic_part + nonbasic_part;
}

// The standard form of `lp` as the solver makes it before phase 1: the objective in its
// minimised form, the rows scaled and the slack columns added (the solver's own routines,
// which this does not reorganise), with room for the artificial variables' bounds.
struct StandardForm {
  explicit StandardForm(const TestLp& lp)
      : nvar(lp.ncol), cost(lp.cost), xlow(lp.xlow), xupp(lp.xupp) {
    for (int32_t c : lp.ctype) nvar += c != 0 ? 1 : 0;
    t.nrow = lp.nrow;
    t.ntc = nvar;
    t.ld = lp.nrow;
    t.amat = lp.a;
    t.amat.resize(static_cast<std::size_t>(lp.nrow) * nvar);
    t.rhs = lp.rhs;
    t.ibasis.resize(lp.nrow);
    t.inonb.resize(nvar);
    t.iatub.resize(nvar);
    cost.resize(nvar);
    xlow.resize(nvar + lp.nrow);
    xupp.resize(nvar + lp.nrow);
    if (lp.maxflg == 1) {
      for (int32_t j = 0; j < lp.ncol; ++j) cost[j] = -cost[j];
    }
    std::vector<double> scale(lp.nrow);
    scale_rows(lp.ncol, lp.nrow, t.amat.data(), t.rhs.data(), scale.data());
    int32_t width = 0;
    stndrd(width, lp.ncol, lp.nrow, t.amat.data(), t.rhs.data(), cost.data(), xlow.data(),
           xupp.data(), lp.ctype.data(), kLpTol);
  }

  int32_t nvar;
  TextbookTableau t;
  std::vector<double> cost;
  std::vector<double> xlow;
  std::vector<double> xupp;
};

// The whole solve of `lp`: standard form, phase 1 with the drive-out, phase 2 and the solution.
inline TextbookOutcome textbook_simplx(const TestLp& lp) {
  TextbookOutcome out;
  StandardForm form(lp);
  const int32_t nvar = form.nvar;
  TextbookTableau& t = form.t;
  std::vector<double>& cost = form.cost;
  std::vector<double>& xlow = form.xlow;
  std::vector<double>& xupp = form.xupp;
  out.dj.resize(nvar);

  double sinf = textbook_phase1_start(t, out.dj, nvar, xlow, xupp);
  const auto finish = [&](SolveOutcome outcome) {
    out.outcome = outcome;
    out.nrow = t.nrow;
    out.final_tableau = t;
    return out;
  };
  if (!textbook_iterate(t, out.dj, sinf, xlow, xupp, int64_t{lp.iterations_per_row} * t.nrow,
                        out.iter1)) {
    return finish(SolveOutcome::kPhase1Limit);
  }
  if (sinf > kLpTol) return finish(SolveOutcome::kInfeasible);
  textbook_drvout(t, out.dj, nvar, xlow, xupp);

  out.objval = textbook_phase2_start(t, cost, xlow, xupp);
  out.dj.assign(cost.begin(), cost.begin() + t.ntc);
  if (!textbook_iterate(t, out.dj, out.objval, xlow, xupp, int64_t{lp.iterations_per_row} * t.nrow,
                        out.iter2)) {
    return finish(SolveOutcome::kPhase2Limit);
  }
  out.xsol.assign(nvar + 1, 0.0);
  for (int32_t i = 0; i < t.nrow; ++i) out.xsol[t.ibasis[i]] = t.rhs[i];
  for (int32_t k = 0; k < t.ntc; ++k) {
    const int32_t v = t.inonb[k];
    out.xsol[v] = t.iatub[k] == 1 ? xupp[v] : xlow[v];
  }
  double sum = 0.0;
  for (int32_t j = 0; j < nvar; ++j) {
    if (out.xsol[j] > kSolutionSumFloor) sum += out.xsol[j];
  }
  out.xsol[nvar] = sum;
  return finish(SolveOutcome::kOptimal);
}

}  // namespace dgsel::testing

#endif  // DGSEL_LP_TEXTBOOK_SIMPLEX_H_
