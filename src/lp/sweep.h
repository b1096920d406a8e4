// The exchange step's pass over the tableau, cut into segments of positions that threads can
// share, with the next iteration's pricing done on the way.
#ifndef DGSEL_LP_SWEEP_H_
#define DGSEL_LP_SWEEP_H_

#include <cstdint>

#include "lp/pricing.h"

namespace dgsel {

// The exchange step on row r and position k of a tableau (columns ld apart). While the sweep
// runs, nothing it reads is written by anyone else: the pivot column and dj(k) are rewritten
// only by finish_exchange, afterwards.
struct SweepTask {
  double* amat;
  int32_t ld;
  int32_t nrow;
  int32_t ntc;
  double* dj;
  const int32_t* iatub;  // already holding the bound flags of the next iteration
  int32_t r;
  int32_t k;
  double p;                    // the pivot entry amat(r, k)
  double djk;                  // dj(k) before the exchange
  double djk_after;            // dj(k) after it, -djk / p, priced at position k during the sweep
  PricingPick* segment_picks;  // one per segment, filled when set
  int32_t chunk;               // segments per chunk of work (those of the pricing, if any)
  bool wide;                   // use the 256-bit path (the processor must have it)
};

SweepTask exchange_task(double* amat, int32_t ld, int32_t nrow, int32_t ntc, double* dj,
                        const int32_t* iatub, int32_t r, int32_t k, PricingPick* segment_picks,
                        int32_t chunk, bool wide);

// Step 1 of the exchange for every position of segments first..last-1 except k: position i
// gets o = amat(r,i) / p, dj(i) - o * dj(k), amat(j,i) - o * amat(j,k) for every row j and
// then o in row r. With segment_picks set, each segment's pick over the reduced costs after the
// exchange (dj(k) counted as djk_after) is stored. Every element sees the same operations on
// every instruction path, so the results are the same bits whichever path and split ran.
void sweep_segments(const SweepTask& task, int32_t first, int32_t last);

// sweep_segments over every segment on the calling thread; with `pricing` set (its segment
// picks the task's), every chunk's pick is combined as well.
void sweep_alone(const SweepTask& task, PricingTable* pricing);

// Steps 2-4, once the sweep of every segment is done: the pivot position's reduced cost and
// column.
void finish_exchange(const SweepTask& task);

// Whether this processor (and its operating system) runs the 256-bit path.
bool wide_vectors_supported();

}  // namespace dgsel

#endif  // DGSEL_LP_SWEEP_H_
