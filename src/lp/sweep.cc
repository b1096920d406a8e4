#include "lp/sweep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "lp/constants.h"
#include "lp/lanes.h"

namespace dgsel {
namespace {

using lanes::BaselinePath;
#if defined(__x86_64__)
using lanes::WidePath;
#endif

constexpr std::ptrdiff_t kCacheLine = 64;

constexpr std::ptrdiff_t kEntryBytes = sizeof(double);
// From one row of a block to the next.
constexpr std::ptrdiff_t kRowBytes = kBlockColumns * kEntryBytes;

// Whether any position of the group whose counts start at `counts` has had queued updates of
// its own.
inline bool group_has_own_account(const uint8_t* counts) {
  static_assert(kGroupColumns == 4, "one 32-bit word of counts per group");
  uint32_t word = 0;
  std::memcpy(&word, counts, sizeof word);
  return word != 0;
}

// The pass's fields, copied first: the stores into dj and amat could otherwise alias them.
struct PassView {
  double* amat;
  std::ptrdiff_t block;
  int32_t rows_held;
  int32_t nrow;
  int32_t ntc;
  double* dj;
  const int32_t* iatub;
  int32_t r;
  int32_t k;
  double p;
  double djk;
  double djk_after;
  int32_t queued;
  const double* entries;
  std::ptrdiff_t ld;
  const int32_t* row_applied;
  const uint8_t* column_applied;
  const QueuedSteps::Row* rows;
  int32_t plain_rows;
  const double* turns;

  explicit PassView(const SweepTask& t)
      : amat(t.amat),
        block(t.block),
        rows_held(t.rows_held),
        nrow(t.nrow),
        ntc(t.ntc),
        dj(t.dj),
        iatub(t.iatub),
        r(t.r),
        k(t.k),
        p(t.p),
        djk(t.djk),
        djk_after(t.djk_after),
        queued(t.steps.queued),
        entries(t.steps.pivot_entries),
        ld(t.steps.pivot_ld),
        row_applied(t.steps.row_applied),
        column_applied(t.steps.column_applied),
        rows(t.steps.rows),
        plain_rows(t.steps.plain_rows),
        turns(t.steps.turns) {}

  // Row j's entry of the pivot column of step s (s = queued: the step under way).
  double pivot_entry(int32_t s, int32_t j) const { return entries[(j * ld + s) * kGroupColumns]; }
  // Row j's entries of the steps' pivot columns, each broadcast.
  const double* row_entries(int32_t j) const { return entries + j * ld * kGroupColumns; }
  // Slot s of a group.
  double* slot(double* grp, int32_t s) const { return grp + (rows_held + s) * kBlockColumns; }
};

// Step s's broadcast entry among a row's entries.
template <typename Path>
[[gnu::always_inline]] inline const typename Path::Lanes& broadcast(const double* row_entries,
                                                                    int32_t s) {
  return *reinterpret_cast<const typename Path::Lanes*>(row_entries + s * kGroupColumns);
}

// What every group of a pass shares, held in registers.
template <typename Path>
struct GroupConstants {
  typename Path::Lanes p;
  typename Path::Lanes djk;
  const double* pivot_row_entries;
  // A pass of the pivot row: the broadcast entries and the slots of the steps it lacks, and
  // where the pivot row and the step's own slot are in a group.
  const double* lag_entries;
  std::ptrdiff_t lag_slots;
  std::ptrdiff_t pivot_row;
  std::ptrdiff_t own_slot;
};

// x's steps from `from` on, in order, entering an unrolled chain at its place: the rows that had
// some of the steps already.
template <typename Path, int32_t kSteps, typename Factors>
[[gnu::always_inline]] inline void take_steps_from(typename Path::Lanes& x, const Factors& factors,
                                                   int32_t w, const double* entries, int32_t from) {
  static_assert(kSteps <= 16, "the chain has 16 places");
#define DGSEL_STEP(s)                                                              \
  case s:                                                                          \
    if constexpr (s < kSteps)                                                      \
      lanes::subtract_scaled<Path>(x, factors[s][w], broadcast<Path>(entries, s)); \
    [[fallthrough]];
  switch (from) {
    DGSEL_STEP(0)
    DGSEL_STEP(1)
    DGSEL_STEP(2)
    DGSEL_STEP(3)
    DGSEL_STEP(4)
    DGSEL_STEP(5)
    DGSEL_STEP(6)
    DGSEL_STEP(7)
    DGSEL_STEP(8)
    DGSEL_STEP(9)
    DGSEL_STEP(10)
    DGSEL_STEP(11)
    DGSEL_STEP(12)
    DGSEL_STEP(13)
    DGSEL_STEP(14)
    DGSEL_STEP(15)
    default:
      break;
  }
#undef DGSEL_STEP
}

// A group whose positions all have the rows' account (none has one of its own, none is the
// pivot position, all are there): each row of it one or two vectors, every step's chain
// unrolled. kCount is the lag of the pivot row (kPivotRow) or the steps queued (the others).
// Its reduced costs after the step are left in d.
template <typename Path, PassKind kKind, int32_t kCount>
[[gnu::always_inline]] inline void pass_group_vectors(
    const PassView& v, const GroupConstants<Path>& c, double* grp, double* dj,
    typename Path::Lanes (&d)[kGroupColumns / Path::kLanes]) {
  using Lanes = typename Path::Lanes;
  constexpr int32_t kLanes = Path::kLanes;
  constexpr int32_t kVectors = kGroupColumns / kLanes;
  constexpr bool kStep = kKind != PassKind::kQueuedOnly;
  constexpr int32_t kQueued = kKind == PassKind::kPivotRow ? 0 : kCount;
  constexpr int32_t kSteps = kQueued + (kKind == PassKind::kFull ? 1 : 0);
  double* const pivot_row = grp + c.pivot_row;
  Lanes factors[kSteps > 0 ? kSteps : 1][kVectors];
#pragma GCC unroll 16
  for (int32_t s = 0; s < kQueued; ++s) {
    for (int32_t w = 0; w < kVectors; ++w) {
      lanes::load<Path>(v.slot(grp, s) + w * kLanes, factors[s][w]);
    }
  }
  Lanes o[kVectors];
  if constexpr (kStep) {
    // The pivot row brought up to date: the steps it lacks, then its factors.
    for (int32_t w = 0; w < kVectors; ++w) {
      Lanes x;
      lanes::load<Path>(pivot_row + w * kLanes, x);
      if constexpr (kKind == PassKind::kPivotRow) {
#pragma GCC unroll 16
        for (int32_t t = 0; t < kCount; ++t) {
          Lanes f;
          lanes::load<Path>(grp + c.lag_slots + t * kBlockColumns + w * kLanes, f);
          lanes::subtract_scaled<Path>(x, f, broadcast<Path>(c.lag_entries, t));
        }
      } else {
        take_steps_from<Path, kQueued>(x, factors, w, c.pivot_row_entries, v.row_applied[v.r]);
      }
      o[w] = x / c.p;
      if constexpr (kKind == PassKind::kFull) factors[kQueued][w] = o[w];
      lanes::load<Path>(dj + w * kLanes, d[w]);
      lanes::subtract_scaled<Path>(d[w], o[w], c.djk);
      lanes::store<Path>(dj + w * kLanes, d[w]);
    }
  }
  if constexpr (kKind == PassKind::kPivotRow) {
    for (int32_t w = 0; w < kVectors; ++w) {
      lanes::store<Path>(pivot_row + w * kLanes, o[w]);
      lanes::store<Path>(grp + c.own_slot + w * kLanes, o[w]);
    }
    return;
  }
  // Every row: the steps it lacks, in order, the step under way last. The pivot row gets a
  // throwaway value here, overwritten by its factors below, which keeps the loops free of
  // branches. Most rows lack every queued step; the pivot rows of the queued steps lack only
  // the later ones.
#pragma GCC unroll 2
  for (int32_t n = 0; n < v.plain_rows; ++n) {
    const QueuedSteps::Row& row = v.rows[n];
    double* at = grp + row.offset;
    for (int32_t w = 0; w < kVectors; ++w) {
      Lanes x;
      lanes::load<Path>(at + w * kLanes, x);
#pragma GCC unroll 16
      for (int32_t s = 0; s < kSteps; ++s) {
        lanes::subtract_scaled<Path>(x, factors[s][w], broadcast<Path>(row.entries, s));
      }
      lanes::store<Path>(at + w * kLanes, x);
    }
  }
  for (int32_t n = v.plain_rows; n < v.nrow; ++n) {
    const QueuedSteps::Row& row = v.rows[n];
    double* at = grp + row.offset;
    for (int32_t w = 0; w < kVectors; ++w) {
      Lanes x;
      lanes::load<Path>(at + w * kLanes, x);
      take_steps_from<Path, kSteps>(x, factors, w, row.entries, row.lacking_from);
      lanes::store<Path>(at + w * kLanes, x);
    }
  }
  if constexpr (kStep) {
    for (int32_t w = 0; w < kVectors; ++w) lanes::store<Path>(pivot_row + w * kLanes, o[w]);
  }
}

// Any other group, position by position, with the same operations as the vectors: positions
// with an account of their own, the pivot position (left to finish_exchange), the last group's
// positions that are there. With `turned` set, the turned values of the group's reduced costs
// after the step go there.
template <typename Path, PassKind kKind>
[[gnu::noinline]] void pass_group_positions(const PassView& v, double* grp, int32_t g,
                                            typename Path::Lanes* turned) {
  constexpr bool kStep = kKind != PassKind::kQueuedOnly;
  const int32_t q = v.queued;
  const int32_t first = g * kGroupColumns;
  const int32_t last = std::min(first + kGroupColumns, v.ntc);
  for (int32_t i = first; i < last; ++i) {
    const int32_t lane = i - first;
    if (kStep && i == v.k) {
      // Left with its reduced cost after the step for the pricing (finish_exchange writes it
      // again); its column waits for finish_exchange.
      v.dj[i] = v.djk_after;
      continue;
    }
    const int32_t own = v.column_applied[i];
    const auto entry = [&](int32_t row) -> double& { return grp[row * kBlockColumns + lane]; };
    double o = 0.0;
    if constexpr (kStep) {
      double x = entry(v.r);
      for (int32_t s = std::max(v.row_applied[v.r], own); s < q; ++s) {
        x = x - Path::times(entry(v.rows_held + s), v.pivot_entry(s, v.r));
      }
      o = x / v.p;
      v.dj[i] = v.dj[i] - Path::times(o, v.djk);
    }
    if constexpr (kKind != PassKind::kPivotRow) {
      for (int32_t j = 0; j < v.nrow; ++j) {
        double c = entry(j);
        for (int32_t s = std::max(v.row_applied[j], own); s < q; ++s) {
          c = c - Path::times(entry(v.rows_held + s), v.pivot_entry(s, j));
        }
        if constexpr (kStep) c = c - Path::times(o, v.pivot_entry(q, j));
        entry(j) = c;
      }
    }
    if constexpr (kStep) {
      entry(v.r) = o;
      if constexpr (kKind == PassKind::kPivotRow) entry(v.rows_held + q) = o;
    }
  }
  if (kStep && turned != nullptr) {
    // The turned values for the pricing; NaN for the positions that are not there.
    constexpr int32_t kLanes = Path::kLanes;
    for (int32_t lane = 0; lane < kGroupColumns; ++lane) {
      const int32_t i = first + lane;
      const double d = i < last ? v.dj[i] : std::numeric_limits<double>::quiet_NaN();
      turned[lane / kLanes][lane % kLanes] = i < last && v.iatub[i] == 1 ? d : -d;
    }
  }
}

// A segment's pick from the reduced costs after the step (positions lo..hi-1 of dj) and their
// turned values (lanes.h), whose lanes beyond the segment's positions are NaN, and the largest
// of them, `most`. Only
// the positions of the largest magnitude that qualifies can be the pick (pricing.h), so chkopt's
// scan over the vectors that hold one gives the scan's pick of the whole segment; when no
// turned value reaches 0 no position qualifies.
template <typename Path>
[[gnu::always_inline]] inline PricingPick segment_pick(const double* dj,
                                                       const typename Path::Lanes* turned,
                                                       const typename Path::Lanes& most,
                                                       const int32_t* iatub, int32_t lo,
                                                       int32_t hi) {
  using Lanes = typename Path::Lanes;
  constexpr int32_t kLanes = Path::kLanes;
  double m = most[0];
  for (int32_t l = 1; l < kLanes; ++l) m = most[l] > m ? most[l] : m;
  PricingPick pick;
  if (!(m >= 0.0)) return pick;
  Lanes largest;
  lanes::splat<Path>(m, largest);
  // Two vectors at a time (a block holds an even number of them, a segment whole blocks),
  // only the lanes that hold the largest value; lanes past the last position hold NaN.
  static_assert(kBlockColumns % (2 * kGroupColumns) == 0, "an even number of vectors per block");
  for (int32_t at = 0; lo + at < hi; at += 2 * kLanes) {
    uint32_t lanes_at = Path::signs((Lanes)(turned[at / kLanes] == largest)) |
                        Path::signs((Lanes)(turned[at / kLanes + 1] == largest)) << kLanes;
    while (lanes_at != 0) {
      const int32_t i = lo + at + __builtin_ctz(lanes_at);
      lanes_at &= lanes_at - 1;
      consider(pick, dj[i], iatub[i], i);
    }
  }
  return pick;
}

// The pass itself; compiled once for each instruction path, kind and count by being inlined
// into it.
template <typename Path, PassKind kKind, int32_t kCount>
[[gnu::always_inline]] inline void sweep_body(const SweepTask& t, int32_t first, int32_t last) {
  using Lanes = typename Path::Lanes;
  constexpr int32_t kLanes = Path::kLanes;
  constexpr int32_t kVectors = kGroupColumns / kLanes;
  constexpr bool kStep = kKind != PassKind::kQueuedOnly;
  const PassView v(t);
  PricingPick* const picks = kStep ? t.segment_picks : nullptr;
  GroupConstants<Path> c;
  lanes::splat<Path>(v.p, c.p);
  lanes::splat<Path>(v.djk, c.djk);
  c.pivot_row_entries = kStep ? v.row_entries(v.r) : nullptr;
  c.lag_entries = kStep ? c.pivot_row_entries + (v.queued - kCount) * kGroupColumns : nullptr;
  c.lag_slots = (v.rows_held + v.queued - kCount) * std::ptrdiff_t{kBlockColumns};
  c.pivot_row = kStep ? v.r * std::ptrdiff_t{kBlockColumns} : 0;
  c.own_slot = (v.rows_held + v.queued) * std::ptrdiff_t{kBlockColumns};
  // What a block's pass reads, asked for from memory a few blocks ahead, but only within this
  // call's own range: the next range may be another thread's, and asking for its lines would
  // pull them away from that thread's core. A pass of the pivot row reads its row and the
  // slots of the queued steps it lacks; a full pass reads the whole block in order, which the
  // processor foresees by itself.
  const int32_t end_position = std::min(last * kPricingSegment, v.ntc);
  const int32_t end_block = (end_position + kBlockColumns - 1) / kBlockColumns;
  const std::ptrdiff_t block_bytes = (v.rows_held + v.queued) * kRowBytes;
  // The pivot row, the slots of the steps it lacks and the step's own slot.
  constexpr int32_t kRowsRead = kKind == PassKind::kPivotRow ? kCount + 2 : 1;
  std::ptrdiff_t read_rows[kRowsRead] = {};
  if constexpr (kKind == PassKind::kPivotRow) {
    read_rows[0] = v.r * kRowBytes;
    for (int32_t n = 1; n < kRowsRead; ++n) {
      read_rows[n] = (v.rows_held + v.queued - kCount + n - 1) * kRowBytes;
    }
  }
  static_assert(kPricingSegment % kBlockColumns == 0, "a segment holds whole blocks");
  for (int32_t s = first; s < last; ++s) {
    const int32_t lo = s * kPricingSegment;
    const int32_t hi = std::min(lo + kPricingSegment, v.ntc);
    const std::size_t positions = static_cast<std::size_t>(hi - lo);
    // The turned values of the segment's reduced costs after the step, and the largest of them,
    // gathered on the way without a branch that depends on them.
    Lanes seg_turned[kPricingSegment / kLanes];
    Lanes most;
    lanes::splat<Path>(-1.0, most);
    double* blk = v.amat + (lo / kBlockColumns) * v.block;
    // No reduced costs without a step.
    double* const dj = kStep ? v.dj + lo : nullptr;
    const double* const turns = v.turns + lo;
    const uint8_t* const own = v.column_applied + lo;
    const int32_t first_block = lo / kBlockColumns;
    for (std::size_t at = 0; at < positions; at += kBlockColumns, blk += v.block) {
      const int32_t b = first_block + static_cast<int32_t>(at / kBlockColumns);
      if (kKind == PassKind::kPivotRow && b + kPrefetchRowBlocks < end_block) {
        const char* const later = reinterpret_cast<const char*>(blk + kPrefetchRowBlocks * v.block);
#pragma GCC unroll 18
        for (int32_t n = 0; n < kRowsRead; ++n) {
          for (std::ptrdiff_t line = 0; line < kRowBytes; line += kCacheLine) {
            __builtin_prefetch(later + read_rows[n] + line, 1, 3);
          }
        }
      }
      if (kKind != PassKind::kPivotRow && b + kPrefetchBlocks < end_block) {
        const char* const later = reinterpret_cast<const char*>(blk + kPrefetchBlocks * v.block);
        for (std::ptrdiff_t line = 0; line < block_bytes; line += kCacheLine) {
          __builtin_prefetch(later + line, 1, 3);
        }
      }
#pragma GCC unroll 16
      for (std::size_t in_block = 0; in_block < kBlockColumns; in_block += kGroupColumns) {
        const std::size_t here = at + in_block;
        Lanes* const turned = seg_turned + here / kLanes;
        // The pivot position's group and the last, short one are marked as having accounts of
        // their own (deferred.cc), and so are the groups past the last.
        if (!group_has_own_account(own + here)) [[likely]] {
          Lanes d[kVectors];
          pass_group_vectors<Path, kKind, kCount>(v, c, blk + in_block, kStep ? dj + here : nullptr,
                                                  d);
          if (picks == nullptr) continue;
          for (int32_t w = 0; w < kVectors; ++w) {
            lanes::turn_for_bounds<Path>(d[w], turns + here + w * kLanes, turned[w]);
          }
        } else {
          pass_group_positions<Path, kKind>(v, blk + in_block,
                                            (lo + static_cast<int32_t>(here)) / kGroupColumns,
                                            picks != nullptr ? turned : nullptr);
          if (picks == nullptr) continue;
        }
        for (int32_t w = 0; w < kVectors; ++w) lanes::keep_larger<Path>(most, turned[w]);
      }
    }
    if (picks != nullptr) {
      picks[s] = segment_pick<Path>(v.dj, seg_turned, most, v.iatub, lo, hi);
    }
  }
}

using SweepFunction = void (*)(const SweepTask&, int32_t, int32_t);

// A table of one function per count 0..kMostPivotsPerPass-1.
template <template <PassKind, int32_t> class Sweep, PassKind kKind, int32_t... kCounts>
constexpr std::array<SweepFunction, sizeof...(kCounts)> counts_table(
    std::integer_sequence<int32_t, kCounts...>) {
  return {&Sweep<kKind, kCounts>::run...};
}
template <template <PassKind, int32_t> class Sweep, PassKind kKind>
constexpr auto kind_table() {
  return counts_table<Sweep, kKind>(std::make_integer_sequence<int32_t, kMostPivotsPerPass>());
}

template <PassKind kKind, int32_t kCount>
struct BaselineSweep {
  static void run(const SweepTask& t, int32_t first, int32_t last) {
    sweep_body<BaselinePath, kKind, kCount>(t, first, last);
  }
};
constexpr std::array<SweepFunction, kMostPivotsPerPass> kBaselineSweeps[] = {
    kind_table<BaselineSweep, PassKind::kPivotRow>(), kind_table<BaselineSweep, PassKind::kFull>(),
    kind_table<BaselineSweep, PassKind::kQueuedOnly>()};

#if defined(__x86_64__)
template <PassKind kKind, int32_t kCount>
struct WideSweep {
  [[gnu::target("avx2")]] static void run(const SweepTask& t, int32_t first, int32_t last) {
    sweep_body<WidePath, kKind, kCount>(t, first, last);
  }
};
constexpr std::array<SweepFunction, kMostPivotsPerPass> kWideSweeps[] = {
    kind_table<WideSweep, PassKind::kPivotRow>(), kind_table<WideSweep, PassKind::kFull>(),
    kind_table<WideSweep, PassKind::kQueuedOnly>()};
#endif

}  // namespace

SweepTask pass_task(const Tableau& tab, double* dj, PassKind kind, int32_t r, int32_t k,
                    const QueuedSteps& steps, PricingPick* segment_picks, int32_t chunk,
                    bool wide) {
  SweepTask task{tab.amat, tab.block, tab.rows_held, tab.nrow, tab.ntc, dj,    tab.iatub, kind,
                 r,        k,         0.0,           0.0,      0.0,     steps, nullptr,   chunk,
                 wide,     false};
  if (kind == PassKind::kQueuedOnly) return task;
  task.p = steps.pivot_entry(steps.queued, r);
  task.djk = dj[k];
  task.djk_after = -dj[k] / task.p;
  task.segment_picks = segment_picks;
  return task;
}

void sweep_segments(const SweepTask& task, int32_t first, int32_t last) {
  const auto kind = static_cast<std::size_t>(task.kind);
  const int32_t count = task.kind == PassKind::kPivotRow
                            ? task.steps.queued - task.steps.row_applied[task.r]
                            : task.steps.queued;
#if defined(__x86_64__)
  (task.wide ? kWideSweeps : kBaselineSweeps)[kind][count](task, first, last);
#else
  kBaselineSweeps[kind][count](task, first, last);
#endif
}

void sweep_alone(const SweepTask& task, PricingTable* pricing) {
  sweep_segments(task, 0, segment_count(task.ntc));
  if (pricing == nullptr || task.kind == PassKind::kQueuedOnly) return;
  for (int32_t c = 0; c < pricing->chunks(); ++c) pricing->combine_chunk(c);
}

void finish_exchange(const SweepTask& task) {
  task.dj[task.k] = task.djk_after;
  for (int32_t j = 0; j < task.nrow; ++j) {
    task.amat[Tableau::offset(task.block, j, task.k)] =
        -task.steps.pivot_entry(task.steps.queued, j) / task.p;
  }
  task.amat[Tableau::offset(task.block, task.r, task.k)] = 1.0 / task.p;
}

void bring_column_up_to_date(Tableau& tab, int32_t k, const QueuedSteps& steps) {
  const int32_t own = steps.column_applied[k];
  for (int32_t j = 0; j < tab.nrow; ++j) {
    double x = tab.at(j, k);
    for (int32_t s = std::max(steps.row_applied[j], own); s < steps.queued; ++s) {
      x = x - BaselinePath::times(tab.slot(s, k), steps.pivot_entry(s, j));
    }
    tab.at(j, k) = x;
  }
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
