#include "lp/team_size.h"

#include <algorithm>

namespace dgsel {

std::vector<int32_t> team_size_ladder(int32_t most) {
  std::vector<int32_t> ladder;
  for (int32_t n = 1; n < most; n += n < 4 ? 1 : 2) ladder.push_back(n);
  ladder.push_back(std::max(most, 1));
  return ladder;
}

void TeamSizeChooser::Sweeps::add(double t, bool held) {
  count += 1.0;
  seconds += t;
  if (!held) {
    body_count += 1.0;
    body_seconds += t;
  }
}

TeamSizeChooser::TeamSizeChooser(int32_t most, const TeamSizeTiming& timing)
    : timing_(timing),
      ladder_(team_size_ladder(most)),
      fastest_(ladder_.size(), 0.0),
      held_seconds_(ladder_.size(), 0.0),
      held_of_(ladder_.size(), 0.0) {
  timing_.trial_sweeps = std::max(timing_.trial_sweeps, 1);
  timing_.settled_sweeps = std::max(timing_.settled_sweeps, 1);
  timing_.most_settled_sweeps = std::max(timing_.most_settled_sweeps, timing_.settled_sweeps);
  timing_.warmup_sweeps = std::max(timing_.warmup_sweeps, 0);
  settled_length_ = timing_.settled_sweeps;
  // The solve's first sweeps find the helpers asleep and the tableau in the caches of the
  // thread that built it: a warm-up like the one after a change of count.
  at_ = static_cast<int32_t>(ladder_.size()) - 1;
  start_trial(at_);
}

// What a sweep of `rung` costs: the mean of `sweeps` (those of the trial or stretch under way)
// that were not held up, and the time held up per sweep from all of the rung's sweeps; for a
// rung tried against another (the best so far), weighed together with what that one shows, as
// if over kPriorSweeps sweeps.
TeamSizeChooser::Estimate TeamSizeChooser::estimate(const Sweeps& sweeps, int32_t rung,
                                                    const Estimate& against,
                                                    int32_t against_rung) const {
  Estimate e;
  e.body = sweeps.body_count > 0.0 ? sweeps.body_mean() : fastest_[rung];
  if (rung == against_rung || against_rung < 0) {
    e.held = held_of_[rung] > 0.0 ? held_seconds_[rung] / held_of_[rung] : 0.0;
    return e;
  }
  const double prior =
      rung > against_rung ? against.held : against.held * ladder_[rung] / ladder_[against_rung];
  e.held = (held_seconds_[rung] + prior * kPriorSweeps) / (held_of_[rung] + kPriorSweeps);
  return e;
}

// Whether sweeps were held up lately: by a time slice at least, after the halvings that make
// older sweeps weigh less.
bool TeamSizeChooser::held_recently() const {
  double held = 0.0;
  for (double h : held_seconds_) held += h;
  return held >= kHeldUpSeconds;
}

double TeamSizeChooser::trial_floor() const {
  return std::min(timing_.trial_seconds, timing_.trial_share * swept_seconds_);
}

void TeamSizeChooser::record(double seconds) {
  swept_seconds_ += seconds;
  const bool warm = since_change_ >= timing_.warmup_sweeps || warmup_seconds_ >= kWarmupSeconds;
  if (!warm) {
    ++since_change_;
    warmup_seconds_ += seconds;
  }
  bool held = false;
  if (warm) {
    double& fastest = fastest_[at_];
    if (fastest == 0.0 || seconds < fastest) fastest = seconds;
    held = seconds > std::max(kHeldUpFactor * fastest, kHeldUpSeconds);
    const Sweeps& now = in_stretch_ ? chosen_ : trial_;
    const double body = now.body_count > 0.0 ? now.body_mean() : fastest;
    if (held) held_seconds_[at_] += seconds - body;
    held_of_[at_] += 1.0;
    // What was seen long ago counts for less and less: the load on the machine changes.
    if (++since_halved_ >= kHeldUpHalfLife) {
      since_halved_ = 0;
      for (double& x : held_seconds_) x *= 0.5;
      for (double& x : held_of_) x *= 0.5;
    }
  }
  if (in_stretch_) {
    ++stretch_sweeps_;
    if (warm) {
      window_.add(seconds, held);
      chosen_.add(seconds, held);
    }
    const bool window_full =
        window_.count >= timing_.trial_sweeps && window_.seconds >= trial_floor();
    const bool slowed = window_full && window_.mean() > kSlowdownFactor * settled_.total();
    if (window_full) window_ = {};
    if (slowed || stretch_sweeps_ >= settled_length_) start_check(slowed);
    return;
  }
  trial_spent_ += seconds;
  if (warm) trial_.add(seconds, held);
  if (trial_complete() || trial_lost()) end_trial();
}

bool TeamSizeChooser::trial_complete() const {
  // Sweeps so slow that a quarter of them span the longest trial show the load as well as all.
  const bool long_enough =
      trial_.count >= timing_.trial_sweeps ||
      (4 * trial_.count >= timing_.trial_sweeps && trial_.seconds >= timing_.trial_seconds);
  return long_enough && trial_.seconds >= trial_floor();
}

bool TeamSizeChooser::beats(int32_t rung, double mean) const {
  if (best_rung_ < 0) return true;
  // A tie goes to the fewer threads: more of them than help only take cores from other work,
  // and on a busy machine they lose more often than they gain.
  if (rung < best_rung_) return mean <= best_.total() * (1.0 + kMoveMargin);
  return mean * (1.0 + kMoveMargin) < best_.total();
}

// Whether the trial under way can be given up: it does not beat the best count so far after
// half of its sweeps, or it has taken, warm-up included, as long as the best count's whole
// trial.
bool TeamSizeChooser::trial_lost() const {
  if (best_rung_ < 0) return false;
  const bool behind =
      trial_.count == 0 || !beats(at_, estimate(trial_, at_, best_, best_rung_).total());
  const bool seen_enough = 2 * trial_.count >= timing_.trial_sweeps;
  const bool over_budget =
      trial_spent_ >= best_.total() * (timing_.warmup_sweeps + timing_.trial_sweeps);
  return behind && (seen_enough || over_budget);
}

void TeamSizeChooser::start_check(bool slowed) {
  forced_check_ = slowed;
  // The count below this one, then the one above it, against this count's sweeps since it was
  // chosen: hundreds of them, which take in what a trial can miss; when there are too few
  // (right after a move), this count is tried again first. After a move the check looks as
  // far again the same way, half as many threads or twice as many, since a load that came or
  // went takes more than one rung; and the count below is half as many as well when being
  // held up costs more than the sweeps themselves. Once sweeps have been held up lately, one
  // thread alone is tried last.
  const int32_t rungs = static_cast<int32_t>(ladder_.size());
  const bool known = chosen_.body_count >= timing_.trial_sweeps;
  const Estimate now = known ? estimate(chosen_, at_, settled_, at_) : settled_;
  const int32_t below = moved_ < 0 || now.held >= now.body ? half_of(at_) : at_ - 1;
  const int32_t above = moved_ > 0 ? double_of(at_) : at_ + 1;
  queue_.clear();
  if (below > 0 && held_recently()) queue_.push_back(0);
  if (above < rungs) queue_.push_back(above);
  if (at_ > 0) queue_.push_back(below);
  best_rung_ = -1;
  if (!known || queue_.empty()) {
    start_trial(at_);
    return;
  }
  best_rung_ = at_;
  best_ = now;
  const int32_t next = queue_.back();
  queue_.pop_back();
  start_trial(next);
}

int32_t TeamSizeChooser::half_of(int32_t rung) const {
  const int32_t half = ladder_[rung] / 2;
  int32_t r = rung;
  while (r > 0 && ladder_[r] > half) --r;
  return r;
}

int32_t TeamSizeChooser::double_of(int32_t rung) const {
  const int32_t rungs = static_cast<int32_t>(ladder_.size());
  int32_t r = rung;
  while (r + 1 < rungs && ladder_[r + 1] <= 2 * ladder_[rung]) ++r;
  return r;
}

void TeamSizeChooser::use(int32_t rung) {
  if (rung != at_) {
    since_change_ = 0;
    warmup_seconds_ = 0.0;
  }
  at_ = rung;
}

void TeamSizeChooser::start_trial(int32_t rung) {
  use(rung);
  in_stretch_ = false;
  trial_spent_ = 0.0;
  trial_ = {};
}

void TeamSizeChooser::end_trial() {
  // A trial given up in its warm-up showed nothing.
  const Estimate e = estimate(trial_, at_, best_, best_rung_);
  const bool won = trial_.count > 0 && beats(at_, e.total());
  if (won) {
    best_rung_ = at_;
    best_ = e;
  }
  if (opening_) {
    // The most threads and every half of them down to one thread: a few trials that find the
    // best count to within a rung or two, on a quiet machine (many threads) as on a busy one
    // (few), where the sweeps' times need not fall or rise steadily from one count to the
    // next; the check that follows at once walks the rest of the way.
    const int32_t next = half_of(at_);
    if (next < at_) {
      start_trial(next);
    } else {
      end_round();
    }
    return;
  }
  if (queue_.empty()) {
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
  // by several rungs), and so is the opening round, which only brackets the best count.
  const bool moved = opening_ || best_rung_ != settled_rung_;
  if (!moved && !forced_check_) {
    settled_length_ =
        std::clamp(2 * settled_length_, timing_.settled_sweeps, timing_.most_settled_sweeps);
  } else {
    settled_length_ = moved ? 0 : timing_.settled_sweeps;
  }
  if (moved) chosen_ = {};
  moved_ = opening_ ? 0 : best_rung_ - settled_rung_;
  opening_ = false;
  settle(best_rung_, best_);
}

void TeamSizeChooser::settle(int32_t rung, const Estimate& estimate) {
  use(rung);
  settled_rung_ = rung;
  in_stretch_ = true;
  settled_ = estimate;
  stretch_sweeps_ = 0;
  window_ = {};
}

}  // namespace dgsel
