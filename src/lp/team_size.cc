#include "lp/team_size.h"

#include <algorithm>

namespace dgsel {

std::vector<int32_t> team_size_ladder(int32_t most) {
  std::vector<int32_t> ladder;
  for (int32_t n = 1; n < most; n += n < 4 ? 1 : 2) ladder.push_back(n);
  ladder.push_back(std::max(most, 1));
  return ladder;
}

TeamSizeChooser::TeamSizeChooser(int32_t most, const TeamSizeTiming& timing)
    : timing_(timing), ladder_(team_size_ladder(most)) {
  timing_.trial_sweeps = std::max(timing_.trial_sweeps, 1);
  timing_.settled_sweeps = std::max(timing_.settled_sweeps, 1);
  timing_.most_settled_sweeps = std::max(timing_.most_settled_sweeps, timing_.settled_sweeps);
  settled_length_ = timing_.settled_sweeps;
  // The queue is taken from its back: the opening round climbs from one thread.
  for (int32_t rung = static_cast<int32_t>(ladder_.size()) - 1; rung > 0; --rung) {
    queue_.push_back(rung);
  }
  start_trial(0);
}

void TeamSizeChooser::record(double seconds) {
  ++sweeps_;
  seconds_ += seconds;
  if (settled_) {
    ++window_sweeps_;
    window_seconds_ += seconds;
    const bool window_full =
        window_sweeps_ >= timing_.trial_sweeps && window_seconds_ >= timing_.trial_seconds;
    const bool slowed =
        window_full && window_seconds_ > kSlowdownFactor * settled_mean_ * window_sweeps_;
    if (window_full) {
      window_sweeps_ = 0;
      window_seconds_ = 0.0;
    }
    if (!slowed && sweeps_ < settled_length_) return;
    forced_check_ = slowed;
    // A check: this count again, then the one below it and the one above it.
    const int32_t rungs = static_cast<int32_t>(ladder_.size());
    queue_.clear();
    if (at_ + 1 < rungs) queue_.push_back(at_ + 1);
    if (at_ > 0) queue_.push_back(at_ - 1);
    best_rung_ = -1;
    losses_in_a_row_ = 0;
    start_trial(at_);
    return;
  }
  const bool losing = best_rung_ >= 0 && seconds_ * (1.0 + kMoveMargin) >= best_mean_ * sweeps_ &&
                      seconds_ >= best_mean_ * timing_.trial_sweeps;
  const bool complete = sweeps_ >= timing_.trial_sweeps && seconds_ >= timing_.trial_seconds;
  if (complete || losing) end_trial();
}

void TeamSizeChooser::start_trial(int32_t rung) {
  at_ = rung;
  settled_ = false;
  sweeps_ = 0;
  seconds_ = 0.0;
}

void TeamSizeChooser::end_trial() {
  const double mean = seconds_ / sweeps_;
  if (best_rung_ < 0 || mean * (1.0 + kMoveMargin) < best_mean_) {
    best_rung_ = at_;
    best_mean_ = mean;
    losses_in_a_row_ = 0;
  } else {
    ++losses_in_a_row_;
  }
  if (queue_.empty() || (opening_ && losses_in_a_row_ >= 2)) {
    end_round();
    return;
  }
  const int32_t next = queue_.back();
  queue_.pop_back();
  start_trial(next);
}

void TeamSizeChooser::end_round() {
  // A check that keeps the count makes the next one wait longer. A move is followed by another
  // check at once, since the best count may lie further on (a load that came or went moves it
  // by several rungs); the opening round starts the waits from the beginning.
  const bool kept = !opening_ && !forced_check_ && best_rung_ == settled_rung_;
  const bool moved = !opening_ && best_rung_ != settled_rung_;
  if (kept) {
    settled_length_ =
        std::clamp(2 * settled_length_, timing_.settled_sweeps, timing_.most_settled_sweeps);
  } else {
    settled_length_ = moved ? 0 : timing_.settled_sweeps;
  }
  opening_ = false;
  settle(best_rung_, best_mean_);
}

void TeamSizeChooser::settle(int32_t rung, double mean) {
  at_ = rung;
  settled_rung_ = rung;
  settled_ = true;
  settled_mean_ = mean;
  sweeps_ = 0;
  seconds_ = 0.0;
  window_sweeps_ = 0;
  window_seconds_ = 0.0;
}

}  // namespace dgsel
