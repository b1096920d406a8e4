// The passes over the tableau that carry out its exchange steps, cut into segments of positions
// that threads can share, with the next iteration's pricing done on the way.
//
// An exchange step on row r and position k gives every other position i the factor
// o = amat(r,i) / p, the reduced cost dj(i) - o * dj(k), the rows amat(j,i) - o * amat(j,k)
// and then o in row r; the pivot position is rewritten afterwards. The next iteration reads the
// reduced costs and, once it has chosen them, one column and then one row: so a step may update
// only row r and the reduced costs at once and queue the update of the other rows, its factors
// kept in the tableau's slots (tableau.h) and its pivot column aside; a later full pass gives
// every entry the updates queued for it, in their order, and the entering column is brought
// up to date alone before its ratio test (deferred.h keeps the account of what is queued).
#ifndef DGSEL_LP_SWEEP_H_
#define DGSEL_LP_SWEEP_H_

#include <cstddef>
#include <cstdint>

#include "lp/pricing.h"
#include "lp/tableau.h"

namespace dgsel {

enum class PassKind {
  kPivotRow,   // an exchange step on the pivot row and the reduced costs; the other rows' update
               // is queued, its factors left in slot `queued`
  kFull,       // every entry gets its queued updates, then the exchange step
  kQueuedOnly  // every entry gets its queued updates; no exchange step, no pricing
};

// What is queued: `queued` exchange steps whose other rows wait for their update, their pivot
// columns, and how many of them each row and each position has had already: entry (j, i) has
// had exactly the first max(row_applied[j], column_applied[i]) of them. A pivot row has had its
// own step (its entries are that step's factors), an entering column every step queued before
// it was brought up to date, and a pivot column its own step. Row j's entry of step s's pivot
// column is kGroupColumns times over at pivot_entries + (j * pivot_ld + s) * kGroupColumns,
// each run aligned to its 256-bit vector (a broadcast operand); the step under way puts its own
// entries behind the queued ones.
struct QueuedSteps {
  // A row as a full pass takes it: its place in a block, the queued steps it has had, and its
  // broadcast entries of the steps' pivot columns.
  struct Row {
    int32_t offset;  // j * kBlockColumns: from a group's first entry
    int32_t lacking_from;
    const double* entries;
  };

  int32_t queued = 0;
  const double* pivot_entries = nullptr;
  int32_t pivot_ld = 0;
  const int32_t* row_applied = nullptr;
  const uint8_t* column_applied = nullptr;  // whole groups' worth
  const Row* rows = nullptr;                // every row, the plain_rows that lack every step first
  int32_t plain_rows = 0;
  // Per position, the sign that turns its reduced cost for the pricing (lanes.h): -0.0 at a
  // lower bound, 0.0 at an upper one; whole groups' worth.
  const double* turns = nullptr;

  double pivot_entry(int32_t s, int32_t j) const {
    return pivot_entries[(static_cast<std::ptrdiff_t>(j) * pivot_ld + s) * kGroupColumns];
  }
};

// One pass. While it runs nothing it reads is written by anyone else: the pivot column, dj(k)
// and the account of the queue change only between passes.
struct SweepTask {
  double* amat;
  int32_t block;
  int32_t rows_held;
  int32_t nrow;
  int32_t ntc;
  double* dj;
  const int32_t* iatub;  // already holding the bound flags of the next iteration
  PassKind kind;
  int32_t r;  // the exchange step (not with kQueuedOnly)
  int32_t k;
  double p;                    // the pivot entry amat(r, k)
  double djk;                  // dj(k) before the exchange
  double djk_after;            // dj(k) after it, -djk / p, priced at position k during the pass
  QueuedSteps steps;           // with the step under way's pivot column behind the queued ones
  PricingPick* segment_picks;  // one per segment, filled when set
  int32_t chunk;               // segments per chunk of work (those of the pricing, if any)
  bool wide;                   // use the 256-bit path (the processor must have it)
  bool ends_cycle;             // the last pass of the steps since the last full pass
};

// The pass of `kind` over `tab`; the step under way on row r and position k (ignored for
// kQueuedOnly) has its pivot column, current, in steps.pivot_entries after the queued ones.
SweepTask pass_task(const Tableau& tab, double* dj, PassKind kind, int32_t r, int32_t k,
                    const QueuedSteps& steps, PricingPick* segment_picks, int32_t chunk, bool wide);

// The pass over segments first..last-1. With segment_picks set, each segment's pick over the
// reduced costs after the exchange (dj(k) counted as djk_after) is stored. Every element sees
// the same operations on every instruction path, so the results are the same bits whichever
// path and split ran.
void sweep_segments(const SweepTask& task, int32_t first, int32_t last);

// sweep_segments over every segment on the calling thread; with `pricing` set (its segment
// picks the task's), every chunk's pick is combined as well.
void sweep_alone(const SweepTask& task, PricingTable* pricing);

// The rest of the exchange step once the pass is done: the pivot position's reduced cost and
// column.
void finish_exchange(const SweepTask& task);

// Gives the entries of position k the queued updates they have not had, in their order.
void bring_column_up_to_date(Tableau& tab, int32_t k, const QueuedSteps& steps);

// Whether this processor (and its operating system) runs the 256-bit path.
bool wide_vectors_supported();

}  // namespace dgsel

#endif  // DGSEL_LP_SWEEP_H_
