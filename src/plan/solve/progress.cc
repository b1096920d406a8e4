/*
 * Keeps one status line of a running search current from a background thread. The searching thread
 * only stores the latest step, value and bound under a mutex; the drawing thread wakes after each
 * interval, formats them and overwrites the line. Destruction sets the stop flag, wakes that
 * thread and joins it, so the stream must outlive the object.
 */
#include "plan/solve/progress.h"

#include <cmath>
#include <cstdio>
#include <limits>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "explain/text/encoding.h"
#include "explain/text/number_text.h"

namespace dgsel {

std::string progress_line(double seconds, std::string_view step, double best, double bound) {
  std::string line = "経過" + fixed_text(seconds, 0) + "秒";
  if (!step.empty()) {
    line += "  ";
    line += step;
  }
  if (std::isfinite(best)) line += "  最良" + fixed_text(best, 5);
  if (std::isfinite(bound)) line += "  上界" + fixed_text(bound, 5);
  // The gap is relative to the bound, hence the test for 0: best 0.3564 and bound 0.359 give
  // 0.0026 / 0.359, shown as 0.72%.
  if (std::isfinite(best) && std::isfinite(bound) && bound != 0.0) {
    line += "  差" + fixed_text(100.0 * std::fabs(bound - best) / std::fabs(bound), 2) + "%";
  }
  return line;
}

SearchProgress::SearchProgress(std::ostream& err, bool show, std::chrono::milliseconds interval)
    : err_(err),
      interval_(interval),
      start_(std::chrono::steady_clock::now()),
      best_(std::numeric_limits<double>::quiet_NaN()),
      bound_(std::numeric_limits<double>::quiet_NaN()) {
  if (show) thread_ = std::thread([this] { run(); });
}

SearchProgress::~SearchProgress() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex; otherwise the thread could test the flag, miss the notification and
    // sleep out another interval.
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SearchProgress::step(std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  step_ = std::move(text);
}

void SearchProgress::found(double best, double bound) {
  std::lock_guard<std::mutex> lock(mutex_);
  best_ = best;
  bound_ = bound;
}

void SearchProgress::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The wait releases the mutex and returns false on a timeout, which draws; a search shorter than
  // one interval shows nothing.
  while (!wake_.wait_for(lock, interval_, [this] { return stop_; })) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const std::string shown = utf8_for_console(progress_line(seconds, step_, best_, bound_));
    // Back to the line's start, the new text, blanks over what is left of the old.
    err_ << '\r' << shown
         << std::string(shown_width_ > shown.size() ? shown_width_ - shown.size() : 0, ' ')
         << std::flush;
    shown_width_ = shown.size();
  }
  if (shown_width_ > 0) err_ << '\r' << std::string(shown_width_, ' ') << '\r' << std::flush;
}

bool error_stream_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return ::isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace dgsel
