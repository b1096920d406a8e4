// When a search must end: a point on the steady clock.
#ifndef DGSEL_PLAN_SOLVE_DEADLINE_H_
#define DGSEL_PLAN_SOLVE_DEADLINE_H_

#include <algorithm>
#include <chrono>

namespace dgsel {

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  // `seconds` from now.
  explicit Deadline(double seconds)
      : end_(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(std::max(seconds, 0.0)))) {}

  double remaining() const {
    return std::max(0.0, std::chrono::duration<double>(end_ - Clock::now()).count());
  }
  bool passed() const { return Clock::now() >= end_; }
  // The earlier of this deadline and `seconds` from now.
  Deadline within(double seconds) const {
    Deadline d(seconds);
    d.end_ = std::min(d.end_, end_);
    return d;
  }

 private:
  Clock::time_point end_;
};

}  // namespace dgsel

#endif  // DGSEL_PLAN_SOLVE_DEADLINE_H_
