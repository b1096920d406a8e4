// Sums, sums of squares and standard deviations of every group's EBVs, per trait, taken as
// the candidates are read.
#ifndef DGSEL_DRIVER_STATS_H_
#define DGSEL_DRIVER_STATS_H_

#include "driver/tables.h"

namespace dgsel {

// Sets the sums of both groups and all traits to zero.
void clear_stats(TraitStats& stats);

// Adds the EBVs of traits 1..ntrait of `row` (0-based) to group `group`'s sums.
void add_candidate(TraitStats& stats, const CandidateTable& candidates, int ntrait, int group,
                   int row);

// Turns the group's sums into its standard deviations, with divisor n = ncand. No guard:
// a rounding-negative variance or n = 0 gives a NaN, which the report prints as such.
void finish_group(TraitStats& stats, int ntrait, int group, int32_t ncand);

}  // namespace dgsel

#endif  // DGSEL_DRIVER_STATS_H_
