// Pricing by pieces: the scan of chkopt run over consecutive pieces of the positions, each
// piece on its own, and the pieces' picks combined into the pick of the whole scan.
//
// Why the pieces may be scanned apart. Call a position qualifying when it could enter: dj > 0
// at its upper bound, dj <= 0 at its lower bound (either zero included; a NaN never
// qualifies, since every comparison with it is false). The scan keeps |best| equal to the
// largest magnitude among the qualifying positions seen so far (0 before the first); a
// position at its lower bound is taken when its magnitude is at least that, one at its upper
// bound when it is larger. So the scan ends on
//   - the last lower-bound position of the largest qualifying magnitude M, if there is one,
//   - else the first upper-bound position of magnitude M,
//   - else nothing (kin untouched, best 0),
// and best is that position's dj. This position is also the pick of the piece that holds it,
// and the largest magnitude of that piece is M as well. Scanning the pieces' picks alone, in
// piece order, therefore meets that very position under the same rule: the last of the
// lower-bound picks of magnitude M is the last such position overall, and when no lower-bound
// position reaches M, the first upper-bound pick of magnitude M is the first such position.
// The argument holds for any split into consecutive pieces, so picks can be combined level by
// level (segments into chunks, chunks into the whole row), and the split never changes kin.
//
// For the same reason the scan may skip positions: run over any subsequence, in order, that
// holds every qualifying position of magnitude M, it meets those positions under the same rule
// and ends on the same one (the others, of smaller magnitude, are never the last pick). The
// sweep finds M first, with vector comparisons, and then scans only the positions whose value,
// its sign turned at a lower bound, equals M.
#ifndef DGSEL_LP_PRICING_H_
#define DGSEL_LP_PRICING_H_

#include <cmath>
#include <cstdint>
#include <vector>

#include "lp/constants.h"

namespace dgsel {

// The state of a pricing scan: the best improving reduced cost met so far, and the position
// and bound flag it came from (kin -1: none met).
struct PricingPick {
  double best = 0.0;
  int32_t kin = -1;
  int32_t atub = 0;
};

// One step of the scan of chkopt, at position k with reduced cost d and bound flag atub.
inline void consider(PricingPick& pick, double d, int32_t atub, int32_t k) {
  // At the upper bound the variable can only fall, which lowers the objective when d > 0; at
  // the lower bound it can only rise, which lowers it when d < 0.
  if (atub == 1 ? d > std::fabs(pick.best) : d <= -std::fabs(pick.best)) pick = {d, k, atub};
}

// Continues the scan `into` with the pick of the pieces that follow it.
inline void combine(PricingPick& into, const PricingPick& part) {
  if (part.kin >= 0) consider(into, part.best, part.atub, part.kin);
}

// The scan over positions first..last-1 from a fresh start.
PricingPick price_positions(const double* dj, const int32_t* iatub, int32_t first, int32_t last);

inline int32_t segment_count(int32_t ntc) { return (ntc + kPricingSegment - 1) / kPricingSegment; }

// A chunk of segments is the unit of work that the sweeping threads claim one at a time, and
// whose pick each of them hands over. Segments per chunk for a row of ntc positions swept by
// `threads` threads: 16 (1024 positions, a few microseconds of work against a claim of a few
// tens of nanoseconds), fewer when that would leave a thread without about four chunks.
int32_t chunk_segments(int32_t ntc, int32_t threads);

inline int32_t chunk_count(int32_t nseg, int32_t chunk) { return (nseg + chunk - 1) / chunk; }

// Part p of n consecutive items split into `parts` nearly equal parts.
struct ItemRange {
  int32_t first;
  int32_t last;
};
ItemRange part_of(int32_t n, int32_t parts, int32_t p);

// The picks of one phase's iterations, kept per segment and per chunk of segments, so that
// after a pivot the sweep hands over one pick per chunk and after a bound flip only one segment
// and its chunk are combined again.
class PricingTable {
 public:
  // `chunk`: segments per chunk.
  PricingTable(int32_t ntc, int32_t chunk);

  PricingPick* segment_picks() { return segment_picks_.data(); }
  int32_t chunk_segments() const { return chunk_; }
  int32_t chunks() const { return static_cast<int32_t>(chunk_picks_.size()); }

  // Scans every segment afresh.
  void price_all(const double* dj, const int32_t* iatub);
  // Scans the segment of position k again, after its bound flag changed.
  void price_again(const double* dj, const int32_t* iatub, int32_t k);
  // Chunk c's pick from its segments' picks.
  void combine_chunk(int32_t c);
  // chkopt's result over all positions: iopt 1 when the best magnitude is below tol; kin is
  // left unchanged when no position qualified.
  void choose(int32_t& iopt, int32_t& kin, double tol) const;

 private:
  // One cache line per chunk, so that threads finishing neighbouring chunks do not share one.
  struct alignas(64) ChunkPick {
    PricingPick pick;
  };

  int32_t ntc_;
  int32_t nseg_;
  int32_t chunk_;
  std::vector<PricingPick> segment_picks_;
  std::vector<ChunkPick> chunk_picks_;
};

}  // namespace dgsel

#endif  // DGSEL_LP_PRICING_H_
