// How a long search goes, for the breeder watching it: the elapsed time, the step, the best
// value found and the bound, once a second on standard error, and only on a terminal (a
// redirected standard error gets nothing).
#ifndef DGSEL_PLAN_SOLVE_PROGRESS_H_
#define DGSEL_PLAN_SOLVE_PROGRESS_H_

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

namespace dgsel {

// The line shown: "経過 12秒  限度 0.05 (3/8)  最良 0.35640  上界 0.35900  差 0.72%", without
// the parts not known yet (a value or bound that is not finite).
std::string progress_line(double seconds, std::string_view step, double best, double bound);

class SearchProgress {
 public:
  // Shows nothing unless `show`; then a thread rewrites the line on `err` every `interval`, in
  // the console's encoding.
  SearchProgress(std::ostream& err, bool show,
                 std::chrono::milliseconds interval = std::chrono::milliseconds(1000));
  // Stops the thread and clears the line.
  ~SearchProgress();
  SearchProgress(const SearchProgress&) = delete;
  SearchProgress& operator=(const SearchProgress&) = delete;

  void step(std::string text);
  // The best value found so far and the bound on it (NaN: not known).
  void found(double best, double bound);

 private:
  void run();

  std::ostream& err_;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::string step_;
  double best_;
  double bound_;
  size_t shown_width_ = 0;  // bytes of the line last shown, to blank out
  std::thread thread_;
};

// Whether standard error is a terminal (a console window on Windows).
bool error_stream_is_terminal();

}  // namespace dgsel

#endif  // DGSEL_PLAN_SOLVE_PROGRESS_H_
