#include "lp/deferred.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "lp/team.h"

namespace dgsel {
namespace {

// Positions with a count of their own kept in a list: the pivot positions of a full queue and
// a few entering columns that flipped bounds.
constexpr std::size_t kOwnAccounts = 4 * kMostPivotsPerPass;
// A count that sends a position down the passes' path for positions one by one, which skips
// it: the pivot position during its step, the positions of the last group that are not there.
constexpr uint8_t kPassedOneByOne = 255;
static_assert(kMostPivotsPerPass < kPassedOneByOne, "a count stays below the mark");

}  // namespace

DeferredPivots::DeferredPivots(Tableau& tab, int32_t pivots_per_pass, SweepTeam* team,
                               DeferredCounts* counts)
    : tab_(tab),
      pivots_per_pass_(std::clamp(pivots_per_pass, 1, kMostPivotsPerPass)),
      team_(team),
      counts_(counts),
      pivot_entries_(static_cast<std::size_t>(pivots_per_pass_) * std::max(tab.nrow, 1)),
      row_applied_(static_cast<std::size_t>(std::max(tab.nrow, 1)), 0),
      rows_(static_cast<std::size_t>(std::max(tab.nrow, 1))),
      column_applied_(static_cast<std::size_t>(tab.blocks()) * kBlockColumns, kPassedOneByOne) {
  std::fill(column_applied_.begin(), column_applied_.begin() + tab.ntc, 0);
  own_accounts_.reserve(kOwnAccounts);
  // Only a pass that prices reads them, and it needs the bound flags.
  turns_.assign(column_applied_.size(), -0.0);
  if (tab.iatub == nullptr) return;
  for (int32_t k = 0; k < tab.ntc; ++k) note_bound_flag(k);
}

void DeferredPivots::note_bound_flag(int32_t k) { turns_[k] = tab_.iatub[k] == 1 ? 0.0 : -0.0; }

void DeferredPivots::bound_flipped(int32_t k) {
  note_bound_flag(k);
  if (counts_ != nullptr && queued_ > 0) ++counts_->flips_while_queued;
}

QueuedSteps DeferredPivots::steps() {
  // The rows that have had none of the queued steps first: they all take every step.
  int32_t plain = 0;
  for (const bool lagging : {false, true}) {
    for (int32_t j = 0; j < tab_.nrow; ++j) {
      if ((row_applied_[j] != 0) != lagging) continue;
      rows_[plain++] =
          QueuedSteps::Row{j * kBlockColumns, row_applied_[j],
                           pivot_entries_[static_cast<std::size_t>(j) * pivots_per_pass_].copies};
    }
  }
  int32_t plain_rows = 0;
  while (plain_rows < tab_.nrow && rows_[plain_rows].lacking_from == 0) ++plain_rows;
  return QueuedSteps{queued_,
                     pivot_entries_.front().copies,
                     pivots_per_pass_,
                     row_applied_.data(),
                     column_applied_.data(),
                     rows_.data(),
                     plain_rows,
                     turns_.data()};
}

void DeferredPivots::set_own_count(int32_t k, int32_t count) {
  if (column_applied_[k] == 0) {
    if (own_accounts_.size() < kOwnAccounts) {
      own_accounts_.push_back(k);
    } else {
      own_accounts_dropped_ = true;
    }
  }
  column_applied_[k] = static_cast<uint8_t>(count);
}

void DeferredPivots::bring_up_to_date(int32_t k) {
  if (queued_ == 0 || column_applied_[k] == queued_) return;
  if (counts_ != nullptr) ++counts_->entering_brought;
  bring_column_up_to_date(tab_, k, steps());
  set_own_count(k, queued_);
}

void DeferredPivots::run(const SweepTask& task, PricingTable* pricing) {
  if (team_ != nullptr) {
    team_->sweep(task, pricing);
  } else {
    sweep_alone(task, pricing);
  }
}

void DeferredPivots::exchange(double* dj, int32_t r, int32_t k, PricingTable* pricing) {
  // The step's pivot column, up to date, behind the queued ones.
  for (int32_t j = 0; j < tab_.nrow; ++j) {
    Broadcast& entry = pivot_entries_[static_cast<std::size_t>(j) * pivots_per_pass_ + queued_];
    std::fill(std::begin(entry.copies), std::end(entry.copies), tab_.at(j, k));
  }
  const bool full = queued_ + 1 >= pivots_per_pass_;
  const bool wide = team_ != nullptr ? team_->wide_vectors() : wide_vectors_supported();
  const int32_t chunk = pricing != nullptr
                            ? pricing->chunk_segments()
                            : chunk_segments(tab_.ntc, team_ != nullptr ? team_->size() : 1);
  SweepTask task = pass_task(tab_, dj, full ? PassKind::kFull : PassKind::kPivotRow, r, k, steps(),
                             pricing != nullptr ? pricing->segment_picks() : nullptr, chunk, wide);
  // A whole cycle of the team's own length, for its choice of thread count.
  task.ends_cycle = full && team_ != nullptr && pivots_per_pass_ == team_->pivots_per_pass();
  if (counts_ != nullptr && row_applied_[r] < queued_) ++counts_->pivot_rows_brought;
  if (column_applied_[k] == 0) set_own_count(k, kPassedOneByOne);
  if (tab_.iatub != nullptr) note_bound_flag(k);
  run(task, pricing);
  finish_exchange(task);
  if (full) {
    if (counts_ != nullptr) counts_->full_passes += queued_ > 0 ? 1 : 0;
    empty_queue();
    return;
  }
  if (counts_ != nullptr) ++counts_->queued_steps;
  ++queued_;
  row_applied_[r] = queued_;
  set_own_count(k, queued_);
}

void DeferredPivots::flush() {
  if (queued_ == 0) return;
  const bool wide = team_ != nullptr ? team_->wide_vectors() : wide_vectors_supported();
  const int32_t chunk = chunk_segments(tab_.ntc, team_ != nullptr ? team_->size() : 1);
  const SweepTask task =
      pass_task(tab_, nullptr, PassKind::kQueuedOnly, 0, 0, steps(), nullptr, chunk, wide);
  if (counts_ != nullptr) ++counts_->queue_passes;
  run(task, nullptr);
  empty_queue();
}

void DeferredPivots::empty_queue() {
  queued_ = 0;
  std::fill(row_applied_.begin(), row_applied_.end(), 0);
  if (own_accounts_dropped_) {
    if (counts_ != nullptr) ++counts_->own_accounts_dropped;
    std::fill(column_applied_.begin(), column_applied_.begin() + tab_.ntc, 0);
  } else {
    for (int32_t k : own_accounts_) column_applied_[k] = 0;
  }
  own_accounts_.clear();
  own_accounts_dropped_ = false;
}

}  // namespace dgsel
