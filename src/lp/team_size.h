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
  int32_t warmup_sweeps = kWarmupSweeps;
  double trial_share = kTrialShare;
};

// The counts tried, from 1 up to `most`: every count up to 4, then every second one, and `most`.
std::vector<int32_t> team_size_ladder(int32_t most);

// The opening round tries `most` threads, the count that the tableau's size and the
// processor's cores call for (the best one on a quiet machine, and the one a fixed count
// would take), and every half of it down to one thread: a few trials that bracket the best
// count on a quiet machine (many threads) as on a busy one (few), where the times need not
// fall or rise steadily from one count to the next. A check follows at once, and later checks
// follow at growing intervals: each tries the count below the chosen one and the one above it
// against the chosen count's own sweeps since it was chosen, and moves to one that is faster,
// checking again at once after a move. The chosen count is checked early as well when a
// stretch of its sweeps as long as a trial becomes much slower than it was chosen with (the
// load on the machine has grown). A tie goes to the fewer threads.
//
// A trial of a new count leaves its first sweeps out: they wake the threads let in and fetch
// the columns that moved to another core, once per change. It lasts kTrialSweeps sweeps and
// at least a share of the time swept so far, up to kTrialSeconds: short while the solve is
// young, so that a short solve spends little on finding its count, and a few of the system's
// time slices long later on. It ends early as soon as it does not beat the best count after
// half of its sweeps, or once it has taken as long as a whole trial of the best count.
//
// A sweep held up by a thread that the system put aside (or a virtual machine's core that
// its host put aside) costs a whole time slice, milliseconds, and comes a few times in a
// hundred sweeps on a busy machine. Whether a trial of a few dozen sweeps is held up is then
// mostly luck, so the sweeps held up are counted apart: each count's estimate is the mean of
// its sweeps that were not held up, from the trial or stretch under way, plus the time held up
// per sweep from all its sweeps, older ones weighing less. For a count tried against another
// that is known better, that time is weighed together with the other's: more threads are held
// up at least as often as fewer, and fewer threads in proportion to their number. Once sweeps
// are held up, checks try one thread alone as well, the team without helpers to hold it up:
// where every core is busy, each larger team can be slower than it, while none of them shows
// that on the way down; and when being held up costs more than the sweeps themselves, the
// count below is half as many threads.
class TeamSizeChooser {
 public:
  TeamSizeChooser(int32_t most, const TeamSizeTiming& timing);

  // Threads for the next sweep.
  int32_t size() const { return ladder_[at_]; }
  // The count chosen last, which the trials of a check are measured against (during the
  // opening round, the count in use).
  int32_t chosen() const { return opening_ ? size() : ladder_[settled_rung_]; }
  // The time of the sweep just done with size() threads.
  void record(double seconds);

 private:
  // Sweeps counted together: those held up (much slower than the fastest of their count) apart
  // from the others.
  struct Sweeps {
    double count = 0.0;
    double seconds = 0.0;
    double body_count = 0.0;
    double body_seconds = 0.0;
    void add(double t, bool held);
    double mean() const { return seconds / count; }
    double body_mean() const { return body_seconds / body_count; }
  };
  // The mean time of a sweep, in two parts: of the sweeps not held up, and held up per sweep.
  struct Estimate {
    double body = 0.0;
    double held = 0.0;
    double total() const { return body + held; }
  };

  Estimate estimate(const Sweeps& sweeps, int32_t rung, const Estimate& against,
                    int32_t against_rung) const;
  bool held_recently() const;
  double trial_floor() const;
  bool trial_complete() const;
  bool beats(int32_t rung, double mean) const;
  bool trial_lost() const;
  void start_check(bool slowed);
  int32_t half_of(int32_t rung) const;
  int32_t double_of(int32_t rung) const;
  void use(int32_t rung);
  void start_trial(int32_t rung);
  void end_trial();
  void end_round();
  void settle(int32_t rung, const Estimate& estimate);

  TeamSizeTiming timing_;
  std::vector<int32_t> ladder_;
  // Each rung's fastest sweep so far (0: none), and its sweeps after their warm-ups, held up
  // and all, older ones weighing less: the time held up beyond the others' mean, and how many.
  std::vector<double> fastest_;
  std::vector<double> held_seconds_;
  std::vector<double> held_of_;
  int32_t since_halved_ = 0;  // sweeps added since those were halved
  int32_t at_ = 0;            // the rung in use now
  // The warm-up since it was taken into use: its sweeps and their time.
  int32_t since_change_ = 0;
  double warmup_seconds_ = 0.0;
  bool opening_ = true;
  bool in_stretch_ = false;
  int32_t settled_rung_ = 0;    // the rung chosen last
  bool forced_check_ = false;   // the check under way began because the sweeps slowed down
  int32_t moved_ = 0;           // rungs the last check moved by (up: more threads)
  double swept_seconds_ = 0.0;  // every sweep's time so far
  // The round of trials under way: rungs still to try, and the best so far with its estimate.
  std::vector<int32_t> queue_;
  int32_t best_rung_ = -1;
  Estimate best_;
  // The trial under way: its time, warm-up included, and the sweeps after the warm-up.
  double trial_spent_ = 0.0;
  Sweeps trial_;
  // While settled: the estimate the count was chosen with, the length of this stretch and the
  // sweeps in it so far, the current window watched for a growing load, and the sweeps at the
  // chosen count since it was chosen, over the checks that kept it.
  Estimate settled_;
  int32_t settled_length_ = 0;
  int32_t stretch_sweeps_ = 0;
  Sweeps window_;
  Sweeps chosen_;
};

}  // namespace dgsel

#endif  // DGSEL_LP_TEAM_SIZE_H_
