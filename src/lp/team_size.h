// How many of a sweep team's threads take part in each sweep, chosen from the times that the
// sweeps took. On a quiet machine the most threads sweep the largest tableau fastest; on a busy
// one a thread that the system takes off its core holds up the whole sweep, and fewer threads
// than the cores actually free do better. Which count is best shows only in measured times, and
// changes with the load, so the count is tried, kept and tried again during the solve.
#ifndef DGSEL_LP_TEAM_SIZE_H_
#define DGSEL_LP_TEAM_SIZE_H_

#include <cstdint>
#include <vector>

#include "lp/constants.h"

namespace dgsel {

struct TeamSizeTiming {
  int32_t trial_sweeps = kTrialSweeps;
  double trial_seconds = kTrialSeconds;
  int32_t settled_sweeps = kSettledSweeps;
  int32_t most_settled_sweeps = kMostSettledSweeps;
};

// The counts tried, from 1 up to `most`: every count up to 4, then every second one, and `most`.
std::vector<int32_t> team_size_ladder(int32_t most);

// The opening round tries the ladder upwards from one thread, and ends after two counts in a
// row that lose to the best so far: past the best count, more threads only lose more. Later
// checks try the chosen count again and its two neighbours on the ladder, and move to a
// neighbour that is faster, checking again at once after a move. A trial ends early once it is
// slower than the best count and has taken longer than the best count's kTrialSweeps sweeps.
// The chosen count is checked early as well when a stretch of its sweeps as long as a trial
// becomes much slower than its trial was (the load on the machine has grown).
class TeamSizeChooser {
 public:
  TeamSizeChooser(int32_t most, const TeamSizeTiming& timing);

  // Threads for the next sweep.
  int32_t size() const { return ladder_[at_]; }
  // The time of the sweep just done with size() threads.
  void record(double seconds);

 private:
  void start_trial(int32_t rung);
  void end_trial();
  void end_round();
  void settle(int32_t rung, double mean);

  TeamSizeTiming timing_;
  std::vector<int32_t> ladder_;
  int32_t at_ = 0;  // the rung in use now
  bool opening_ = true;
  bool settled_ = false;
  int32_t settled_rung_ = 0;   // the rung chosen last
  bool forced_check_ = false;  // the check under way began because the sweeps slowed down
  // The round of trials under way: rungs still to try, and the best found so far.
  std::vector<int32_t> queue_;
  int32_t best_rung_ = -1;
  double best_mean_ = 0.0;
  int32_t losses_in_a_row_ = 0;
  // The trial or settled stretch under way.
  int32_t sweeps_ = 0;
  double seconds_ = 0.0;
  // While settled: the mean when the count was chosen, the length of this stretch, and the
  // sweeps of the current window watched for a growing load.
  double settled_mean_ = 0.0;
  int32_t settled_length_ = 0;
  int32_t window_sweeps_ = 0;
  double window_seconds_ = 0.0;
};

}  // namespace dgsel

#endif  // DGSEL_LP_TEAM_SIZE_H_
