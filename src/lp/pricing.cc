/*
 * Reduces a row of reduced costs to one entering position in levels: positions to segment picks,
 * segments to chunk picks, chunks to the final choice. Both stored levels must be filled before
 * choose reads the chunk picks. After a single flag change, one segment and its chunk are redone.
 */
#include "lp/pricing.h"

#include <algorithm>
#include <cstdint>

#include "lp/constants.h"

namespace dgsel {

PricingPick price_positions(const double* dj, const int32_t* iatub, int32_t first, int32_t last) {
  PricingPick pick;
  for (int32_t k = first; k < last; ++k) consider(pick, dj[k], iatub[k], k);
  return pick;
}

ItemRange part_of(int32_t n, int32_t parts, int32_t p) {
  // Widened so that items * p cannot overflow. A part ends on the expression that starts the next
  // one, leaving no gap: 7 items in 3 parts give 0..2, 2..4 and 4..7, ends exclusive.
  const int64_t items = n;
  return {static_cast<int32_t>(items * p / parts), static_cast<int32_t>(items * (p + 1) / parts)};
}

int32_t chunk_segments(int32_t ntc, int32_t threads) {
  const int32_t fit = segment_count(ntc) / (kChunksPerThread * std::max(threads, 1));
  return std::clamp(fit, 1, kMostChunkSegments);
}

PricingTable::PricingTable(int32_t ntc, int32_t chunk)
    : ntc_(ntc),
      nseg_(segment_count(ntc)),
      chunk_(chunk),
      segment_picks_(static_cast<std::size_t>(nseg_)),
      chunk_picks_(static_cast<std::size_t>(chunk_count(nseg_, chunk))) {}

void PricingTable::price_all(const double* dj, const int32_t* iatub) {
  for (int32_t s = 0; s < nseg_; ++s) {
    const int32_t first = s * kPricingSegment;
    segment_picks_[s] = price_positions(dj, iatub, first, std::min(first + kPricingSegment, ntc_));
  }
  for (int32_t c = 0; c < chunks(); ++c) combine_chunk(c);
}

void PricingTable::price_again(const double* dj, const int32_t* iatub, int32_t k) {
  const int32_t s = k / kPricingSegment;
  const int32_t first = s * kPricingSegment;
  // The other segments' picks are reused, so their dj and flags must be unchanged since they were
  // scanned.
  segment_picks_[s] = price_positions(dj, iatub, first, std::min(first + kPricingSegment, ntc_));
  combine_chunk(s / chunk_);
}

void PricingTable::combine_chunk(int32_t c) {
  const int32_t first = c * chunk_;
  const int32_t last = std::min(first + chunk_, nseg_);
  PricingPick pick;
  for (int32_t s = first; s < last; ++s) combine(pick, segment_picks_[s]);
  chunk_picks_[c].pick = pick;
}

void PricingTable::choose(int32_t& iopt, int32_t& kin, double tol) const {
  PricingPick pick;
  for (const ChunkPick& chunk : chunk_picks_) combine(pick, chunk.pick);
  if (pick.kin >= 0) kin = pick.kin;
  // With no candidate best stays 0, which gives iopt 1 for any positive tol.
  iopt = std::fabs(pick.best) < tol ? 1 : 0;
}

}  // namespace dgsel
