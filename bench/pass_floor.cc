// How fast the arithmetic of a deferred pass can go on this processor, without the solver:
// every entry of a tableau of the full-scale size (21 rows x 100000 positions, blocks of 8
// positions, each block's row one cache line) takes 8 queued updates v = v - f * p, a multiply
// and then a subtraction, in queue order — the operations the solver must keep for its bits —
// and one row of 100000 entries is divided by a pivot, 4 at a time. Per pivot that is the
// least any exchange of this layout costs, whatever is done about memory traffic; it is the
// figure to hold against another solver's time per pivot.
//
//   pass_floor_avx2     16 vector registers (the shipped 256-bit path's instruction set)
//   pass_floor_native   everything the building processor has (32 registers with AVX-512)
#include <immintrin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kRows = 21;
constexpr int kPositions = 100000;
constexpr int kQueued = 8;
constexpr int kBlock = 8;
constexpr int kRepeats = 60;

struct Free {
  void operator()(double* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<double[], Free>;

Buffer aligned_doubles(size_t count) {
  return Buffer(static_cast<double*>(std::aligned_alloc(64, sizeof(double) * count)));
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One pass: every entry receives the kQueued updates of its block, in order.
void queued_pass(double* tableau, const double* rows, const double (&factor)[kQueued][kRows]) {
  for (int b = 0; b < kPositions / kBlock; ++b) {
    double* block = tableau + static_cast<ptrdiff_t>(b) * kRows * kBlock;
    const double* row_part = rows + static_cast<ptrdiff_t>(b) * kBlock;
    __m256d low[kQueued];
    __m256d high[kQueued];
    for (int q = 0; q < kQueued; ++q) {
      low[q] = _mm256_load_pd(row_part + static_cast<ptrdiff_t>(q) * kPositions);
      high[q] = _mm256_load_pd(row_part + static_cast<ptrdiff_t>(q) * kPositions + 4);
    }
    for (int r = 0; r < kRows; ++r) {
      __m256d a = _mm256_load_pd(block + r * kBlock);
      __m256d c = _mm256_load_pd(block + r * kBlock + 4);
      for (int q = 0; q < kQueued; ++q) {
        const __m256d f = _mm256_broadcast_sd(&factor[q][r]);
        a = _mm256_sub_pd(a, _mm256_mul_pd(f, low[q]));
        c = _mm256_sub_pd(c, _mm256_mul_pd(f, high[q]));
      }
      _mm256_store_pd(block + r * kBlock, a);
      _mm256_store_pd(block + r * kBlock + 4, c);
    }
  }
}

void divide_row(double* row, double pivot) {
  const __m256d by = _mm256_set1_pd(pivot);
  for (int k = 0; k < kPositions; k += 4) {
    _mm256_store_pd(row + k, _mm256_div_pd(_mm256_load_pd(row + k), by));
  }
}

}  // namespace

int main() {
  const Buffer tableau = aligned_doubles(static_cast<size_t>(kRows) * kPositions);
  const Buffer rows = aligned_doubles(static_cast<size_t>(kQueued) * kPositions);
  double factor[kQueued][kRows];
  // Values that stay normal over every repeat: denormals would slow the figures down.
  for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(kRows) * kPositions; ++i) {
    tableau[i] = 1.0 + static_cast<double>(i % 7) * 1.0e-3;
  }
  for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(kQueued) * kPositions; ++i) {
    rows[i] = 1.0e-3 * static_cast<double>(i % 11);
  }
  for (int q = 0; q < kQueued; ++q) {
    for (int r = 0; r < kRows; ++r) factor[q][r] = 1.0e-4 * (q + r);
  }
  double pass = 1.0e9;
  double division = 1.0e9;
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    Clock::time_point start = Clock::now();
    queued_pass(tableau.get(), rows.get(), factor);
    pass = std::min(pass, seconds_since(start) / kQueued);
    start = Clock::now();
    divide_row(rows.get(), 1.0000001);
    division = std::min(division, seconds_since(start));
  }
  std::printf(
      "%d x %d tableau, %d queued updates a pass, best of %d: per pivot, the pass %.4f ms "
      "(%.3f ns an entry), dividing the pivot row %.4f ms, together %.4f ms (check %g)\n",
      kRows, kPositions, kQueued, kRepeats, pass * 1.0e3, pass * 1.0e9 / (kRows * kPositions),
      division * 1.0e3, (pass + division) * 1.0e3, tableau[12345] + rows[777]);
  return 0;
}
