/*
 * Implements RateWindow on running time, meaning clock time minus paused time. Bytes are kept as a
 * deque of merged arrivals plus a running total of the bytes still inside the trailing window.
 * received() and too_slow() first drop arrivals that have left the window and then update or test
 * the total. next_check() changes no state and predicts when the total would first fall below the
 * least.
 */
#include "app/upgrade/rate_window.h"

#include <algorithm>

namespace kestrova::upgrade {

RateWindow::RateWindow(Clock::duration window, std::uint64_t least_bytes, Clock::time_point body_began)
    : window_(window), resolution_(window / 64), least_bytes_(least_bytes), began_(body_began) {}

RateWindow::Clock::duration RateWindow::running(Clock::time_point now) const {
  // While paused, the current pause is also subtracted, so running time stands still until
  // resume() adds it to paused_total_.
  const auto paused_now = paused_since_ ? now - *paused_since_ : Clock::duration::zero();
  return now - began_ - paused_total_ - paused_now;
}

void RateWindow::forget_before(Clock::duration at) {
  // An arrival counts while it is inside (at - window, at].
  while (!arrivals_.empty() && arrivals_.front().last <= at - window_) {
    in_window_ -= arrivals_.front().bytes;
    arrivals_.pop_front();
  }
}

void RateWindow::received(Clock::time_point now, std::size_t bytes) {
  const auto at = running(now);
  forget_before(at);
  // An entry is merged into only while the new bytes come within resolution_ of that entry's first
  // arrival. Its last moves forward, so it leaves the window later. Example: with a 64 s window
  // the resolution is 1 s, so bytes at 10.0 s and 10.9 s share one entry that leaves at 74.9 s.
  if (!arrivals_.empty() && at - arrivals_.back().first < resolution_) {
    arrivals_.back().last = at;
    arrivals_.back().bytes += bytes;
  } else {
    arrivals_.push_back({at, at, bytes});
  }
  in_window_ += bytes;
}

void RateWindow::pause(Clock::time_point now) {
  if (!paused_since_) paused_since_ = now;
}

void RateWindow::resume(Clock::time_point now) {
  if (!paused_since_) return;
  paused_total_ += now - *paused_since_;
  paused_since_.reset();
}

bool RateWindow::too_slow(Clock::time_point now) {
  const auto at = running(now);
  // Until one whole window of running time has passed, the body is never judged too slow.
  if (at < window_) return false;
  forget_before(at);
  return in_window_ < least_bytes_;
}

std::optional<RateWindow::Clock::time_point> RateWindow::next_check(Clock::time_point now) const {
  if (paused_since_) return std::nullopt;
  const auto at = running(now);
  // The count only falls as arrivals leave the window: find the one whose leaving takes it below
  // the least.
  auto due = std::max(at, window_);
  std::uint64_t left = 0;
  for (const auto& arrival : arrivals_) {
    if (arrival.last > at - window_) left += arrival.bytes;
  }
  // Entries leave oldest first, so they are subtracted in order until fewer than the least remain.
  // Example: least 100 bytes, window 60 s, now at 30 s, with 60 bytes last seen at 5 s and 60
  // bytes at 20 s. Then left is 120, the first removal drops it to 60, and due = max(60 s, 65 s) =
  // 65 s.
  for (const auto& arrival : arrivals_) {
    if (left < least_bytes_) break;
    if (arrival.last <= at - window_) continue;
    left -= arrival.bytes;
    due = std::max(due, arrival.last + window_);
  }
  // Running time is converted back to the clock one-for-one, which only holds because this is not
  // paused.
  return now + (due - at);
}

}  // namespace kestrova::upgrade
