// The selection runs the benchmarks solve: generated EBVs of the program's largest shapes,
// for the solver directly or written out as a data file for the whole run.
#ifndef DGSEL_BENCH_SELECTION_DATA_H_
#define DGSEL_BENCH_SELECTION_DATA_H_

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace dgsel {

// The seed of every generated run, so that each benchmark solves the same LPs.
inline constexpr uint64_t kSelectionSeed = 20240601;

struct RunShape {
  const char* name;
  int32_t lptype;
  int32_t ntrait;
  int32_t ncand[2];
  int32_t nsel[2];
};

// Desired gains 1, 0.5, 0, 0.5, 0, ...: the reference trait first, half of the others held at
// zero response.
inline std::vector<double> desired_gains(int32_t ntrait) {
  std::vector<double> dgain(ntrait);
  dgain[0] = 1.0;
  for (int32_t t = 1; t < ntrait; ++t) dgain[t] = t % 2 == 1 ? 0.5 : 0.0;
  return dgain;
}

// EBVs of neighbouring traits correlated 0.5, standard deviation 10, three decimals as in a data
// file; then centred per group, so that equal shares meet every proportionality row and the
// LP is feasible.
inline std::vector<double> generate_ebv(const RunShape& shape, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  const double rho = 0.5;
  const double rest = std::sqrt(1.0 - rho * rho);
  const int32_t ngroup = shape.lptype == 0 ? 2 : 1;
  std::vector<double> ebv;
  for (int32_t g = 0; g < ngroup; ++g) {
    const std::size_t first = ebv.size();
    std::vector<double> mean(shape.ntrait, 0.0);
    for (int32_t i = 0; i < shape.ncand[g]; ++i) {
      double z = normal(rng);
      for (int32_t t = 0; t < shape.ntrait; ++t) {
        if (t > 0) z = rho * z + rest * normal(rng);
        const double v = std::round(10.0 * z * 1000.0) / 1000.0;
        ebv.push_back(v);
        mean[t] += v;
      }
    }
    for (std::size_t k = first; k < ebv.size(); ++k) {
      const int32_t t = static_cast<int32_t>((k - first) % shape.ntrait);
      ebv[k] -= mean[t] / shape.ncand[g];
    }
  }
  return ebv;
}

// The run as a data file: the EBVs with 17 significant digits, which the reader turns back
// into the same doubles; identification numbers ascend from 1001 over both groups.
inline std::string selection_data_file(const RunShape& shape, uint64_t seed) {
  const std::vector<double> ebv = generate_ebv(shape, seed);
  const std::vector<double> dgain = desired_gains(shape.ntrait);
  std::string text = std::to_string(shape.lptype);
  text += '\n';
  text += std::to_string(shape.ntrait);
  text += '\n';
  char field[40];
  for (double g : dgain) {
    std::snprintf(field, sizeof field, " %.17g", g);
    text += field;
  }
  const int32_t groups = shape.lptype == 0 ? 2 : 1;
  text += '\n';
  for (int32_t g = 0; g < groups; ++g) {
    text += ' ';
    text += std::to_string(shape.ncand[g]);
  }
  for (int32_t g = 0; g < groups; ++g) {
    text += ' ';
    text += std::to_string(shape.nsel[g]);
  }
  text += '\n';
  const std::size_t rows = ebv.size() / shape.ntrait;
  for (std::size_t j = 0; j < rows; ++j) {
    text += std::to_string(1001 + j);
    for (int32_t t = 0; t < shape.ntrait; ++t) {
      std::snprintf(field, sizeof field, " %.17g", ebv[j * shape.ntrait + t]);
      text += field;
    }
    text += '\n';
  }
  return text;
}

}  // namespace dgsel

#endif  // DGSEL_BENCH_SELECTION_DATA_H_
