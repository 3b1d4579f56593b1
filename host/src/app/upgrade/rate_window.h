#pragma once
// The installer body's rate rule, counted by the host: a body that brings fewer than `least_bytes`
// over the trailing `window` is given up, whatever the pattern of arrival (a server that sends a
// burst now and then is judged by what the whole window held, not by its last few seconds). The
// count starts a window after the body began. Time the transfer spends paused, waiting for the
// caller to take a piece, is not the server's and does not count. Not thread-safe: one owner, or
// a lock around it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace kestrova::upgrade {

class RateWindow {
 public:
  using Clock = std::chrono::steady_clock;

  RateWindow(Clock::duration window, std::uint64_t least_bytes, Clock::time_point body_began);

  void received(Clock::time_point now, std::size_t bytes);
  // The transfer waits for the caller; resume() ends the wait. Nested calls are ignored.
  void pause(Clock::time_point now);
  void resume(Clock::time_point now);

  // True once a whole window has passed since the body began and the last window brought fewer
  // than the least bytes.
  [[nodiscard]] bool too_slow(Clock::time_point now);
  // The moment too_slow() first holds if nothing more arrives; nullopt while paused, when the
  // clock stands still.
  [[nodiscard]] std::optional<Clock::time_point> next_check(Clock::time_point now) const;

 private:
  // Bytes that arrived within a 64th of the window of each other share one entry, which leaves
  // the window with its latest arrival: the list stays short at any speed, and no byte leaves
  // the count early (at most a 64th of the window late).
  struct Arrival {
    Clock::duration first;  // running time since the body began
    Clock::duration last;
    std::uint64_t bytes;
  };

  [[nodiscard]] Clock::duration running(Clock::time_point now) const;
  void forget_before(Clock::duration at);

  Clock::duration window_;
  Clock::duration resolution_;
  std::uint64_t least_bytes_;
  Clock::time_point began_;
  Clock::duration paused_total_{};
  std::optional<Clock::time_point> paused_since_;
  std::deque<Arrival> arrivals_;
  std::uint64_t in_window_ = 0;
};

}  // namespace kestrova::upgrade
