#pragma once
// Pages of hidden start windows, held back until the shown window's page is on screen.
//
// At start every web process competes for the processor: a hidden window that loads its page at
// the same time as the shown one slows the page a person is waiting for. Its window exists from
// the start (it can be found, moved and shown); only its page waits, until a page reports that it
// is drawn or the wait given to start() has passed, whichever comes first. Main thread only; the
// object outlives the main loop that runs its timer.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shell/window/windows.h"

namespace kestrova {

class HeldPages {
 public:
  // Loads the page window `label` waits for; fails when the window is gone.
  using LoadPage = std::function<WindowResult(const std::string& label)>;
  // Runs the task once on the main loop after the delay.
  using RunAfter = std::function<void(std::chrono::milliseconds delay, std::function<void()> task)>;

  HeldPages(LoadPage load, RunAfter run_after) : load_(std::move(load)), run_after_(std::move(run_after)) {}
  // The armed timer points back here.
  HeldPages(const HeldPages&) = delete;
  HeldPages& operator=(const HeldPages&) = delete;
  HeldPages(HeldPages&&) = delete;
  HeldPages& operator=(HeldPages&&) = delete;
  ~HeldPages() = default;

  // Holds the page of window `label`; once released it loads at once.
  void hold(std::string label);
  // Arms the fallback: whatever is still held loads once `wait` has passed.
  void start(std::chrono::milliseconds wait);
  // Loads every held page, in the order they were held; a window closed meanwhile is skipped.
  // Only the first call does anything.
  void release();

  [[nodiscard]] bool released() const { return released_; }

 private:
  LoadPage load_;
  RunAfter run_after_;
  std::vector<std::string> held_;
  bool released_ = false;
};

}  // namespace kestrova
