#pragma once
// Whether a window whose web process has ended on its own (a crash, or WebKit's memory limit)
// gets its page loaded again. The main window's page carries the real-time channel and the alert
// sounds: left blank, the front desk would hear nothing more until the program is restarted. A
// page that ends again and again is not reloaded without end: more than `limit` ends within
// `period` leave the window as it is, so a page that cannot run costs no more than a few tries.
// One object per window; main thread only.
#include <chrono>
#include <deque>

namespace kestrova {

class PageRestarts {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr int default_limit = 3;
  static constexpr std::chrono::minutes default_period{10};

  explicit PageRestarts(int limit = default_limit, Clock::duration period = default_period)
      : limit_(limit), period_(period) {}

  // The page's process ended at `now`: true when the page is to be loaded again.
  [[nodiscard]] bool ended(Clock::time_point now);

 private:
  int limit_;
  Clock::duration period_;
  std::deque<Clock::time_point> reloads_;  // within the last `period_`, oldest first
};

}  // namespace kestrova
