// The exchange steps of one phase, their row updates deferred: the account of what is queued
// and the passes that apply it.
//
// Why every value read is the one a full pass per step would give. Entry (j, i) has had
// exactly the first max(row_applied[j], column_applied[i]) queued steps (QueuedSteps), each
// with the operations a full pass would have given it then: the first step it lacks is
// always the next to come, since a row, a position and a pass over every entry each take the
// steps they lack in queue order, and the counts only grow until such a pass (a full one, or
// flush's) empties the queue. The one mark that is not a count, kPassedOneByOne, only sends a
// group down the pass's path for positions one by one: it is on the pivot position during a
// step that finds nothing queued (that path leaves the pivot position to finish_exchange
// whatever its count), and on the positions past the last, which are not there.
//   - Step s on row r and position k: the pass brings row r up to date and reads it, entry by
//     entry, as it stands after the steps before s, so its factors o = amat(r,i) / p are a full
//     pass's; p and the pivot column come from position k, which was brought up to date before
//     the ratio test. Row r then holds those factors, which is what the step leaves there: its
//     count becomes s + 1. The step's update of the other rows, amat(j,i) - o * amat(j,k),
//     needs only o, now in slot s of every other position, and the pivot column, kept aside.
//   - Position k itself is rewritten from its up-to-date entries (finish_exchange) and has
//     then had step s as well: its own count becomes s + 1. So step s never reaches row r or
//     position k again, and every other entry gets it once, with the same o and pivot entry.
//   - The reduced costs are updated by every step at once and are always up to date, so the
//     pricing reads what a full pass would leave, and so does the ratio test, which reads only
//     the entering column (brought up to date first, from the same slots and pivot columns by
//     the same operations in the same order as a pass) and the basic values.
// Every value a step reads is therefore the one the textbook order gives it, and so is every
// value it writes: the bits of the tableau after a full pass are the textbook's.
#ifndef DGSEL_LP_DEFERRED_H_
#define DGSEL_LP_DEFERRED_H_

#include <cstdint>
#include <vector>

#include "lp/pricing.h"
#include "lp/sweep.h"
#include "lp/tableau.h"

namespace dgsel {

class SweepTeam;

// What the passes of a phase did, for the tests that show every path taken.
struct DeferredCounts {
  int64_t queued_steps = 0;          // steps whose other rows were queued
  int64_t full_passes = 0;           // steps that emptied a full queue
  int64_t queue_passes = 0;          // passes that only emptied the queue
  int64_t entering_brought = 0;      // entering columns that lacked queued updates
  int64_t pivot_rows_brought = 0;    // steps whose pivot row lacked queued updates
  int64_t own_accounts_dropped = 0;  // times too many positions had an account of their own
  int64_t flips_while_queued = 0;    // bound flips while steps were queued
};

// `pivots_per_pass` exchange steps per full pass over the tableau (1: every step is one),
// at most the tableau's slots plus one. Between passes the tableau's entries may lag behind
// (entering columns are brought up to date when they enter); flush() brings all of them.
class DeferredPivots {
 public:
  DeferredPivots(Tableau& tab, int32_t pivots_per_pass, SweepTeam* team,
                 DeferredCounts* counts = nullptr);

  // Position k up to date, before its ratio test.
  void bring_up_to_date(int32_t k);
  // The exchange step on row r and the up-to-date position k, whose flag already holds the
  // bound of the variable that leaves, with the next iteration's pricing done on the way when
  // `pricing` is set.
  void exchange(double* dj, int32_t r, int32_t k, PricingTable* pricing);
  // Every entry up to date.
  void flush();
  // Position k's variable moved to its other bound (a bound flip); its flag already says so.
  void bound_flipped(int32_t k);

 private:
  QueuedSteps steps();
  void note_bound_flag(int32_t k);
  void run(const SweepTask& task, PricingTable* pricing);
  void set_own_count(int32_t k, int32_t count);
  void empty_queue();

  Tableau& tab_;
  int32_t pivots_per_pass_;
  SweepTeam* team_;
  DeferredCounts* counts_;
  int32_t queued_ = 0;
  // The pivot columns of the queued steps and the step under way, each entry broadcast.
  struct alignas(32) Broadcast {
    double copies[kGroupColumns];
  };
  std::vector<Broadcast> pivot_entries_;  // by row, then by step: pivots_per_pass per row
  std::vector<int32_t> row_applied_;
  std::vector<QueuedSteps::Row> rows_;
  std::vector<double> turns_;            // whole groups' worth
  std::vector<uint8_t> column_applied_;  // whole blocks' worth
  // The positions with a count of their own, to clear when the queue empties; past its
  // capacity the whole array is cleared instead.
  std::vector<int32_t> own_accounts_;
  bool own_accounts_dropped_ = false;
};

}  // namespace dgsel

#endif  // DGSEL_LP_DEFERRED_H_
