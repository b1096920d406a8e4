// Random LPs for the tests that hold the solver to one outcome across its ways of working:
// general LPs of every small shape and selection LPs, with ties, degenerate steps, redundant
// rows and infeasible ones.
#ifndef DGSEL_LP_RANDOM_LPS_H_
#define DGSEL_LP_RANDOM_LPS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "lp/constants.h"
#include "lp/model.h"
#include "lp/test_lp.h"

namespace dgsel::testing {

// Columns in three ranges: a handful, a few segments, many segments (so that 8 threads each
// get several).
inline int32_t column_count(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> range(0, 2);
  switch (range(rng)) {
    case 0:
      return std::uniform_int_distribution<int32_t>(1, 20)(rng);
    case 1:
      return std::uniform_int_distribution<int32_t>(60, 300)(rng);
    default:
      return std::uniform_int_distribution<int32_t>(500, 1300)(rng);
  }
}

// Small integer coefficients and bounds, so that reduced costs and ratios tie all the time
// and degenerate steps are common; some rows repeat earlier ones (redundant, or with another
// right-hand side: infeasible), some variables are fixed.
inline TestLp random_lp(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> small(-3, 3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  TestLp lp;
  lp.maxflg = unit(rng) < 0.5 ? 1 : 0;
  lp.nrow = std::uniform_int_distribution<int32_t>(1, 10)(rng);
  lp.ncol = column_count(rng);
  lp.a.assign(static_cast<std::size_t>(lp.nrow) * lp.ncol, 0.0);
  std::vector<double> point(lp.ncol);
  for (int32_t j = 0; j < lp.ncol; ++j) {
    const double low = small(rng);
    const double width = unit(rng) < 0.1 ? 0.0 : 1 + (small(rng) + 3) / 2;
    lp.xlow.push_back(low);
    lp.xupp.push_back(low + width);
    lp.cost.push_back(small(rng));
    point[j] = low + (unit(rng) < 0.5 ? 0.0 : width);
  }
  const bool infeasible = unit(rng) < 0.1;
  for (int32_t i = 0; i < lp.nrow; ++i) {
    const bool repeat = i > 0 && unit(rng) < 0.2;
    const int32_t source = repeat ? static_cast<int32_t>(unit(rng) * i) : 0;
    for (int32_t j = 0; j < lp.ncol; ++j) {
      double& v = lp.a[j * lp.nrow + i];
      v = repeat ? 2.0 * lp.a[j * lp.nrow + source] : (unit(rng) < 0.3 ? 0.0 : small(rng));
    }
    double value = 0.0;
    for (int32_t j = 0; j < lp.ncol; ++j) value += lp.a[j * lp.nrow + i] * point[j];
    const double pick = unit(rng);
    const int32_t type = repeat ? 0 : (pick < 0.5 ? 0 : (pick < 0.75 ? 1 : -1));
    lp.ctype.push_back(type);
    const double room = type == 0 ? 0.0 : type * std::uniform_int_distribution<int>(0, 2)(rng);
    lp.rhs.push_back(value + room + (infeasible && repeat ? 1.0 : 0.0));
  }
  if (infeasible && lp.nrow > 0) {
    // Every row's terms bounded by the variables' ranges: ask for more than they can give.
    double most = 0.0;
    for (int32_t j = 0; j < lp.ncol; ++j) {
      const double a = lp.a[j * lp.nrow];
      most += a > 0 ? a * lp.xupp[j] : a * lp.xlow[j];
    }
    lp.ctype[0] = 0;
    lp.rhs[0] = most + 1.0;
  }
  return lp;
}

// Selection LPs whose EBVs are small integers (ties everywhere), with some traits repeating
// another one (redundant proportionality rows) and some all zero with a zero desired gain
// (zero rows).
struct SelectionCase {
  std::vector<double> dgain;
  std::vector<double> ebv;
  SelectionInput input;
};

inline SelectionCase random_selection(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  SelectionCase c;
  const int32_t lptype = unit(rng) < 0.5 ? 0 : 1;
  const int32_t ntrait = std::uniform_int_distribution<int32_t>(2, 7)(rng);
  const int32_t groups = lptype == 0 ? 2 : 1;
  int32_t ncand[2] = {0, 0};
  int32_t nsel[2] = {0, 0};
  for (int32_t g = 0; g < groups; ++g) {
    ncand[g] = std::uniform_int_distribution<int32_t>(5, 700)(rng);
    nsel[g] = std::uniform_int_distribution<int32_t>(1, std::max(1, ncand[g] / 4))(rng);
  }
  c.dgain.resize(ntrait);
  std::vector<int32_t> copy_of(ntrait, -1);
  for (int32_t t = 0; t < ntrait; ++t) {
    c.dgain[t] = std::uniform_int_distribution<int>(-1, 2)(rng);
    if (t > 0 && unit(rng) < 0.2) copy_of[t] = static_cast<int32_t>(unit(rng) * t);
  }
  c.dgain[0] = 1.0;
  const int32_t rows = ncand[0] + ncand[1];
  c.ebv.resize(static_cast<std::size_t>(rows) * ntrait);
  std::uniform_int_distribution<int> value(-4, 4);
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t t = 0; t < ntrait; ++t) {
      const int32_t from = copy_of[t];
      const bool zero = t > 0 && c.dgain[t] == 0.0 && from < 0 && t % 3 == 0;
      c.ebv[j * ntrait + t] = from >= 0 ? c.ebv[j * ntrait + from] : (zero ? 0.0 : value(rng));
    }
  }
  c.input = SelectionInput{
      lptype, ntrait, c.dgain.data(), 1, {ncand[0], ncand[1]}, {nsel[0], nsel[1]}, c.ebv.data(),
      ntrait, {}};
  return c;
}

// The selection LP of random_selection(seed) as a general one.
inline TestLp selection_lp(int seed, LpArrays& lp_arrays) {
  std::mt19937_64 rng(5000 + seed);
  const SelectionCase c = random_selection(rng);
  const SelectionShape shape = build_selection_lp(c.input, lp_arrays);
  TestLp lp;
  lp.maxflg = 1;
  lp.nrow = shape.nrow;
  lp.ncol = shape.ncol;
  lp.a.assign(lp_arrays.amat.begin(),
              lp_arrays.amat.begin() + static_cast<std::ptrdiff_t>(shape.nrow) * shape.ncol);
  lp.ctype.assign(shape.nrow, 0);
  lp.rhs.assign(lp_arrays.rhs.begin(), lp_arrays.rhs.begin() + shape.nrow);
  lp.cost.assign(lp_arrays.cost.begin(), lp_arrays.cost.begin() + shape.ncol);
  lp.xlow.assign(lp_arrays.xlow.begin(), lp_arrays.xlow.begin() + shape.ncol);
  lp.xupp.assign(lp_arrays.xupp.begin(), lp_arrays.xupp.begin() + shape.ncol);
  return lp;
}

// Coefficients, bounds and costs of full precision, so that nearly every operation rounds and
// any change to the order of operations shows in the bits; up to the largest row count, every
// kind of row, and a right-hand side that a point within the bounds meets.
inline TestLp rounding_lp(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::normal_distribution<double> normal(0.0, 1.0);
  TestLp lp;
  lp.maxflg = unit(rng) < 0.5 ? 1 : 0;
  lp.nrow = std::uniform_int_distribution<int32_t>(1, kLpMaxRows)(rng);
  lp.ncol = std::uniform_int_distribution<int32_t>(1, 1500)(rng);
  lp.a.resize(static_cast<std::size_t>(lp.nrow) * lp.ncol);
  std::vector<double> point(lp.ncol);
  for (int32_t j = 0; j < lp.ncol; ++j) {
    lp.xlow.push_back(unit(rng) < 0.7 ? 0.0 : -unit(rng));
    lp.xupp.push_back(lp.xlow.back() + 0.01 + unit(rng));
    lp.cost.push_back(normal(rng));
    point[j] = lp.xlow[j] + unit(rng) * (lp.xupp[j] - lp.xlow[j]);
    for (int32_t i = 0; i < lp.nrow; ++i)
      lp.a[j * lp.nrow + i] = unit(rng) < 0.2 ? 0.0 : normal(rng);
  }
  for (int32_t i = 0; i < lp.nrow; ++i) {
    double value = 0.0;
    for (int32_t j = 0; j < lp.ncol; ++j) value += lp.a[j * lp.nrow + i] * point[j];
    const double pick = unit(rng);
    lp.ctype.push_back(pick < 0.6 ? 0 : (pick < 0.8 ? 1 : -1));
    lp.rhs.push_back(value + lp.ctype.back() * unit(rng));
  }
  return lp;
}

}  // namespace dgsel::testing

#endif  // DGSEL_LP_RANDOM_LPS_H_
