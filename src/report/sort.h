// The list sorts and the lookup of an identification number.
//
// The sorts are not stable: which of several equal LP values comes first reaches the report,
// so the probe for a second key value, the pivot, the partition and the split into two parts
// are fixed exactly and a library sort is no substitute.
//
// Positions are plain array indices: a sort works on keys[first..last] (inclusive) and the
// same positions of its companions, and reads or writes nothing else. Callers with 1-based
// tables pass the table with its unused element 0; the probe order is relative to `first`,
// so it is the same whatever the base.
#ifndef DGSEL_REPORT_SORT_H_
#define DGSEL_REPORT_SORT_H_

#include <cstdint>

namespace dgsel {

// Orders keys[first..last] from the largest to the smallest. The companions `idno` and
// `rows` are moved with their keys and never compared.
void qsortl(int32_t first, int32_t last, double* keys, int32_t* idno, int32_t* rows);

// Orders keys[first..last] from the smallest to the largest (signed). The companions
// `lpval` and `rows` are moved with their keys and never compared.
void qsorts(int32_t first, int32_t last, int32_t* keys, double* lpval, int32_t* rows);

// The position of the first key that differs from keys[first], probing first + half,
// last, first + half - 1, last - 1, ... (half = segment length / 2), alternately from the
// run first + half down to first + 1 and the run last down to first + half + 1 until both
// are used up. Answers `first` when every key of the segment equals keys[first].
int32_t probe_second_key(int32_t first, int32_t last, const double* keys);
int32_t probe_second_key(int32_t first, int32_t last, const int32_t* keys);

// The 1-based position p of `id` in the ascending table[0..n-1] (table[p-1] == id), found by
// bisection, or 0 when the bisection does not meet it (not there, or the table is out of
// order). With repeated values, the first position the probes meet.
int32_t idfind(int32_t id, int32_t n, const int32_t* table);

}  // namespace dgsel

#endif  // DGSEL_REPORT_SORT_H_
