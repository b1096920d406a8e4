#include "lp/sweep.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "lp/constants.h"

namespace dgsel {
namespace {

// The two instruction paths. Each lane of a vector gets one correctly rounded multiplication
// and one subtraction, exactly what a scalar loop would give it; the build forbids contraction
// into fused multiply-add, and the wide path is compiled for AVX2 without FMA.
//
// Products are written in assembly so that, when both factors are NaN, the result is the
// first factor's NaN on both paths: the compiler treats multiplication as commutative and
// would choose the order freely, differently on each path, and the two would then leave NaNs
// of different signs.
//
// Vectors pass by reference: a 256-bit vector passed by value ties a function to the wide
// path's calling convention. The wide path's helpers carry no target attribute of their own
// (an inlined callee may not have a target that its caller lacks); they are compiled for AVX2
// only as part of the wide sweep, which inlines them.
#if defined(__x86_64__)

struct BaselinePath {
  typedef double Lanes __attribute__((vector_size(16)));
  static constexpr int32_t kLanes = 2;

  [[gnu::always_inline]] static void splat(double v, Lanes& lanes) { lanes = Lanes{v, v}; }
  [[gnu::always_inline]] static void times(const Lanes& a, const Lanes& b, Lanes& product) {
    product = a;
    asm("mulpd %1, %0" : "+x"(product) : "x"(b));
  }
  [[gnu::always_inline]] static double times(double a, double b) {
    asm("mulsd %1, %0" : "+x"(a) : "x"(b));
    return a;
  }
};

struct WidePath {
  typedef double Lanes __attribute__((vector_size(32)));
  static constexpr int32_t kLanes = 4;

  [[gnu::always_inline]] static void splat(double v, Lanes& lanes) { lanes = Lanes{v, v, v, v}; }
#ifdef __clang__
  // clang checks the size of an assembly operand where the helper is defined, before it is
  // inlined into the AVX2 sweep, and rejects a 256-bit one there. Its builds (the fuzz
  // targets) take the plain products, which differ only in the sign of a NaN times a NaN.
  [[gnu::always_inline]] static void times(const Lanes& a, const Lanes& b, Lanes& product) {
    product = a * b;
  }
  [[gnu::always_inline]] static double times(double a, double b) { return a * b; }
#else
  [[gnu::always_inline]] static void times(const Lanes& a, const Lanes& b, Lanes& product) {
    asm("vmulpd %2, %1, %0" : "=x"(product) : "x"(a), "x"(b));
  }
  [[gnu::always_inline]] static double times(double a, double b) {
    double product;
    asm("vmulsd %2, %1, %0" : "=x"(product) : "x"(a), "x"(b));
    return product;
  }
#endif
};

#else

// Other processors take one plain path: the compiler's vector products, each lane one
// correctly rounded multiplication as in a scalar loop. Every result is the x86-64 build's
// but, where the processor's own rules differ, the sign of a NaN: the NaN of a NaN times a NaN,
// and the NaN an invalid operation makes (ARM's is positive, x86-64's negative).
struct BaselinePath {
  typedef double Lanes __attribute__((vector_size(16)));
  static constexpr int32_t kLanes = 2;

  [[gnu::always_inline]] static void splat(double v, Lanes& lanes) { lanes = Lanes{v, v}; }
  [[gnu::always_inline]] static void times(const Lanes& a, const Lanes& b, Lanes& product) {
    product = a * b;
  }
  [[gnu::always_inline]] static double times(double a, double b) { return a * b; }
};

#endif

constexpr std::ptrdiff_t kCacheLine = 64;

// col(0..kLanes-1) -= o * q, lane by lane.
template <typename Path>
[[gnu::always_inline]] inline void subtract_scaled(double* col, const typename Path::Lanes& o,
                                                   const typename Path::Lanes& q) {
  typename Path::Lanes c;
  typename Path::Lanes product;
  std::memcpy(&c, col, sizeof c);
  Path::times(o, q, product);
  c = c - product;
  std::memcpy(col, &c, sizeof c);
}

// col(j) -= o * pcol(j) over every row, the pivot row included: that row gets a throwaway
// value that the caller overwrites, which keeps the loop free of branches. kRows 0: any row
// count, the pivot column read from memory; else pvec holds its leading whole vectors.
template <typename Path, int32_t kRows>
[[gnu::always_inline]] inline void eliminate(double* __restrict col,
                                             const typename Path::Lanes* pvec,
                                             const double* __restrict pcol, int32_t nrow,
                                             double o) {
  constexpr int32_t kLanes = Path::kLanes;
  typename Path::Lanes on;
  Path::splat(o, on);
  if constexpr (kRows > 0) {
#pragma GCC unroll 16
    for (int32_t v = 0; v < kRows / kLanes; ++v)
      subtract_scaled<Path>(col + v * kLanes, on, pvec[v]);
#pragma GCC unroll 4
    for (int32_t j = kRows / kLanes * kLanes; j < kRows; ++j) {
      col[j] = col[j] - Path::times(o, pcol[j]);
    }
  } else {
    int32_t j = 0;
    for (; j + kLanes <= nrow; j += kLanes) {
      typename Path::Lanes q;
      std::memcpy(&q, pcol + j, sizeof q);
      subtract_scaled<Path>(col + j, on, q);
    }
    for (; j < nrow; ++j) col[j] = col[j] - Path::times(o, pcol[j]);
  }
}

// The sweep itself; compiled once for each instruction path and row count by being inlined
// into it. The task's fields are copied first: the stores into dj and amat could otherwise
// alias them.
template <typename Path, int32_t kRows>
[[gnu::always_inline]] inline void sweep_body(const SweepTask& t, int32_t first, int32_t last) {
  constexpr int32_t kLanes = Path::kLanes;
  double* const amat = t.amat;
  const std::ptrdiff_t ld = t.ld;
  const int32_t nrow = kRows > 0 ? kRows : t.nrow;
  const int32_t ntc = t.ntc;
  double* const dj = t.dj;
  const int32_t* const iatub = t.iatub;
  const int32_t r = t.r;
  const int32_t k = t.k;
  const double p = t.p;
  const double djk = t.djk;
  const double djk_after = t.djk_after;
  PricingPick* const picks = t.segment_picks;
  const double* pcol = amat + k * ld;
  const std::ptrdiff_t column_bytes = ld * static_cast<std::ptrdiff_t>(sizeof(double));
  const int32_t ahead =
      static_cast<int32_t>(std::max<std::ptrdiff_t>(1, kPrefetchBytes / column_bytes));
  const std::ptrdiff_t row_bytes = nrow * static_cast<std::ptrdiff_t>(sizeof(double));
  // Only columns of this call's own range: the next range may be another thread's, and asking
  // for its lines would pull them away from that thread's core.
  const int32_t end = std::min(last * kPricingSegment, ntc);
  typename Path::Lanes pvec[kRows > 0 ? kRows / kLanes + 1 : 1];
#pragma GCC unroll 16
  for (int32_t v = 0; v < kRows / kLanes; ++v) {
    std::memcpy(&pvec[v], pcol + v * kLanes, sizeof pvec[v]);
  }
  for (int32_t s = first; s < last; ++s) {
    const int32_t lo = s * kPricingSegment;
    const int32_t hi = std::min(lo + kPricingSegment, ntc);
    PricingPick pick;
    for (int32_t i = lo; i < hi; ++i) {
      double d = djk_after;
      if (i + ahead < end) {
        const char* later = reinterpret_cast<const char*>(amat + (i + ahead) * ld);
        for (std::ptrdiff_t at = 0; at < row_bytes; at += kCacheLine) {
          __builtin_prefetch(later + at, 1, 3);
        }
      }
      if (i != k) {
        double* col = amat + i * ld;
        const double o = col[r] / p;
        d = dj[i] - Path::times(o, djk);
        dj[i] = d;
        eliminate<Path, kRows>(col, pvec, pcol, nrow, o);
        col[r] = o;
      }
      if (picks != nullptr) consider(pick, d, iatub[i], i);
    }
    if (picks != nullptr) picks[s] = pick;
  }
}

using SweepFunction = void (*)(const SweepTask&, int32_t, int32_t);

template <int32_t kRows>
void sweep_baseline(const SweepTask& t, int32_t first, int32_t last) {
  sweep_body<BaselinePath, kRows>(t, first, last);
}

// Entry r of a table serves r rows, entry 0 every count beyond kSweepUnrolledRows.
template <int32_t... kRows>
constexpr std::array<SweepFunction, sizeof...(kRows)> baseline_sweeps(
    std::integer_sequence<int32_t, kRows...>) {
  return {&sweep_baseline<kRows>...};
}
constexpr auto kBaselineSweeps =
    baseline_sweeps(std::make_integer_sequence<int32_t, kSweepUnrolledRows + 1>());

#if defined(__x86_64__)
template <int32_t kRows>
[[gnu::target("avx2")]] void sweep_wide(const SweepTask& t, int32_t first, int32_t last) {
  sweep_body<WidePath, kRows>(t, first, last);
}

template <int32_t... kRows>
constexpr std::array<SweepFunction, sizeof...(kRows)> wide_sweeps(
    std::integer_sequence<int32_t, kRows...>) {
  return {&sweep_wide<kRows>...};
}
constexpr auto kWideSweeps =
    wide_sweeps(std::make_integer_sequence<int32_t, kSweepUnrolledRows + 1>());
#endif

}  // namespace

SweepTask exchange_task(double* amat, int32_t ld, int32_t nrow, int32_t ntc, double* dj,
                        const int32_t* iatub, int32_t r, int32_t k, PricingPick* segment_picks,
                        int32_t chunk, bool wide) {
  const double p = amat[static_cast<std::ptrdiff_t>(k) * ld + r];
  return SweepTask{amat, ld,    nrow,       ntc,           dj,    iatub, r, k,
                   p,    dj[k], -dj[k] / p, segment_picks, chunk, wide};
}

void sweep_segments(const SweepTask& task, int32_t first, int32_t last) {
  const std::size_t rows =
      task.nrow <= kSweepUnrolledRows ? static_cast<std::size_t>(task.nrow) : 0;
#if defined(__x86_64__)
  (task.wide ? kWideSweeps : kBaselineSweeps)[rows](task, first, last);
#else
  kBaselineSweeps[rows](task, first, last);
#endif
}

void sweep_alone(const SweepTask& task, PricingTable* pricing) {
  sweep_segments(task, 0, segment_count(task.ntc));
  if (pricing == nullptr) return;
  for (int32_t c = 0; c < pricing->chunks(); ++c) pricing->combine_chunk(c);
}

void finish_exchange(const SweepTask& task) {
  double* pcol = task.amat + static_cast<std::ptrdiff_t>(task.k) * task.ld;
  task.dj[task.k] = task.djk_after;
  for (int32_t j = 0; j < task.nrow; ++j) pcol[j] = -pcol[j] / task.p;
  pcol[task.r] = 1.0 / task.p;
}

bool wide_vectors_supported() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace dgsel
