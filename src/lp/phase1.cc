#include "lp/phase1.h"

#include <cmath>
#include <utility>
#include <vector>

#include "lp/constants.h"
#include "lp/kernels.h"

namespace dgsel {
namespace {

// The first position, in order, whose variable is not artificial and whose entry in row i is
// usable as a pivot; -1 when there is none.
int32_t first_usable_position(const Tableau& tab, int32_t nvar, int32_t i, double tol) {
  for (int32_t n = 0; n < tab.ntc; ++n) {
    if (tab.inonb[n] < nvar && std::fabs(tab.at(i, n)) > tol) return n;
  }
  return -1;
}

// Moves rows i+1..nrow (nrow already lowered) up by one place: basis, value and tableau row.
void close_row_gap(Tableau& tab, int32_t i) {
  for (int32_t q = i; q < tab.nrow; ++q) {
    tab.ibasis[q] = tab.ibasis[q + 1];
    tab.rhs[q] = tab.rhs[q + 1];
  }
  for (int32_t k = 0; k < tab.ntc; ++k) {
    for (int32_t q = i; q < tab.nrow; ++q) tab.at(q, k) = tab.at(q + 1, k);
  }
}

// Keeps the positions of non-artificial variables, in order. Every destination lies at or
// before its source, so a forward move is safe.
void drop_artificial_positions(Tableau& tab, int32_t nvar) {
  int32_t next = 0;
  for (int32_t k = 0; k < tab.ntc; ++k) {
    if (tab.inonb[k] >= nvar) continue;
    tab.inonb[next] = tab.inonb[k];
    tab.iatub[next] = tab.iatub[k];
    for (int32_t q = 0; q < tab.nrow; ++q) tab.at(q, next) = tab.at(q, k);
    ++next;
  }
  tab.ntc = next;
}

}  // namespace

void phase1(int32_t nvar, Tableau& tab, double* dj, double* xlow, double* xupp, int32_t& ifeas,
            int32_t& iter1, int32_t& itlim, double tol, int32_t iterations_per_row,
            SweepTeam& team) {
  const int32_t nrow = tab.nrow;
  double* rhs = tab.rhs;
  int32_t* ibasis = tab.ibasis;
  int32_t* inonb = tab.inonb;
  int32_t* iatub = tab.iatub;
  // Every variable starts on the bound nearer to zero, the lower one when both are as near.
  for (int32_t j = 0; j < nvar; ++j) {
    inonb[j] = j;
    iatub[j] = std::fabs(xupp[j]) < std::fabs(xlow[j]) ? 1 : 0;
  }
  // Row i's residual is rhs(i) minus the sum over j of amat(i,j) times x(j), each sum its own
  // accumulator taking the terms in column order. All rows are summed in one pass down the
  // columns, which reads the tableau in memory order and gives each sum the same terms in the
  // same order as a pass along the row would.
  std::vector<double> row_sum(static_cast<std::size_t>(nrow), 0.0);
  for (int32_t j = 0; j < nvar; ++j) {
    const double x = iatub[j] == 1 ? xupp[j] : xlow[j];
    for (int32_t i = 0; i < nrow; ++i) row_sum[i] += tab.at(i, j) * x;
  }
  std::vector<char> negative(static_cast<std::size_t>(nrow));
  double sinf = 0.0;
  for (int32_t i = 0; i < nrow; ++i) {
    ibasis[i] = nvar + i;
    const double res = rhs[i] - row_sum[i];
    rhs[i] = res;
    // The artificial of a non-negative residual has cost +1, that of a negative one -1; a NaN
    // residual goes with the negative ones. fmin keeps its lower bound finite even then.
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
  // dj(j) = 0, then minus amat(i,j) for each row of cost +1 and plus it for each row of cost
  // -1, row after row.
  for (int32_t j = 0; j < nvar; ++j) {
    double d = 0.0;
    for (int32_t i = 0; i < nrow; ++i) d = negative[i] == 0 ? d - tab.at(i, j) : d + tab.at(i, j);
    dj[j] = d;
  }
  iter1 = 0;
  itlim = 0;
  const int64_t limit = static_cast<int64_t>(iterations_per_row) * nrow;
  // Phase 1 goes on past a zero sinf until pricing finds no improving column.
  if (!iterate(tab, dj, sinf, limit, iter1, tol, team)) {
    itlim = 1;
    return;
  }
  if (sinf > tol) {
    ifeas = 0;
    return;
  }
  ifeas = 1;
  drvout(nvar, tab, dj, tol, &team);
}

void drvout(int32_t nvar, Tableau& tab, double* dj, double tol, SweepTeam* team) {
  const double* xlow = tab.xlow;
  const double* xupp = tab.xupp;
  int32_t* ibasis = tab.ibasis;
  int32_t* inonb = tab.inonb;
  int32_t* iatub = tab.iatub;
  double* rhs = tab.rhs;
  int32_t i = 0;
  while (i < tab.nrow) {
    if (ibasis[i] < nvar) {
      ++i;
      continue;
    }
    const int32_t n = first_usable_position(tab, nvar, i, tol);
    if (n >= 0) {
      // The entering variable stays on its bound; the artificial's leftover value, at most
      // tol in sum, is dropped, so no other row's value changes.
      pivot(tab, dj, i, n, team);
      const int32_t v = inonb[n];
      rhs[i] = iatub[n] == 1 ? xupp[v] : xlow[v];
      std::swap(ibasis[i], inonb[n]);
      ++i;
      continue;
    }
    // No usable entry: the row is redundant. The next row moves into its place.
    --tab.nrow;
    if (i >= tab.nrow) break;
    close_row_gap(tab, i);
  }
  drop_artificial_positions(tab, nvar);
}

}  // namespace dgsel
