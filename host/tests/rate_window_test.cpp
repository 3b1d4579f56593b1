// The body's rate rule on a clock the test moves: what a minute brought decides, whatever the
// pattern of arrival, and time spent paused is not the server's.
#include "app/upgrade/rate_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrova::upgrade {
namespace {

using namespace std::chrono_literals;
using Clock = RateWindow::Clock;

constexpr std::uint64_t least = 60 * 1024;  // 1 KiB/s over a minute

struct Step {
  enum Kind { receive, pause, resume } kind = receive;
  Clock::duration at{};  // since the body began
  std::size_t bytes = 0;
};

Step bytes_at(Clock::duration at, std::size_t bytes) { return {Step::receive, at, bytes}; }
Step pause_at(Clock::duration at) { return {Step::pause, at, 0}; }
Step resume_at(Clock::duration at) { return {Step::resume, at, 0}; }

// `every` apart from `first` until `until`, `bytes` each time.
std::vector<Step> bursts(std::size_t bytes, Clock::duration every, Clock::duration until,
                         Clock::duration first = 0s) {
  std::vector<Step> steps;
  for (auto at = first; at < until; at += every) steps.push_back(bytes_at(at, bytes));
  return steps;
}

struct Case {
  std::string name;
  std::vector<Step> steps;
  Clock::duration until;                    // the run's end, since the body began
  std::optional<Clock::duration> gives_up;  // the first moment too_slow() holds; nullopt: never
};

// Runs the steps in order, asking too_slow() every 100 ms in between (and at next_check()), and
// returns the first moment it held.
std::optional<Clock::duration> first_too_slow(const Case& c) {
  const Clock::time_point began{};
  RateWindow rate(60s, least, began);
  std::size_t next = 0;
  for (auto at = Clock::duration::zero(); at <= c.until; at += 100ms) {
    for (; next < c.steps.size() && c.steps[next].at <= at; ++next) {
      const Step& step = c.steps[next];
      if (step.kind == Step::receive) rate.received(began + step.at, step.bytes);
      if (step.kind == Step::pause) rate.pause(began + step.at);
      if (step.kind == Step::resume) rate.resume(began + step.at);
    }
    if (rate.too_slow(began + at)) return at;
  }
  return std::nullopt;
}

TEST(RateWindow, AMinuteOfTooFewBytesGivesUpWhateverTheirPattern) {
  const std::vector<Case> cases = {
      // 12 KiB every 30 s: never more than 24 KiB in a minute.
      {"bursts every half minute", bursts(12 * 1024, 30s, 300s), 300s, 60s},
      {"a trickle of 400 bytes a second", bursts(400, 1s, 300s), 300s, 60s},
      {"one early burst, then nothing", {bytes_at(0s, 50 * 1024)}, 300s, 60s},
      {"a good start, then nothing", {bytes_at(0s, 10 << 20)}, 300s, 60s},
      {"fast for two minutes, then a trickle",
       [] {
         auto steps = bursts(100 * 1024, 1s, 120s);
         for (const auto& s : bursts(100, 1s, 300s, 120s)) steps.push_back(s);
         return steps;
       }(),
       300s, 179s},
      {"exactly 1 KiB a second", bursts(1024, 1s, 300s), 290s, std::nullopt},
      {"60 KiB in one burst each minute", bursts(60 * 1024, 59s, 300s), 290s, std::nullopt},
      {"fast", bursts(1 << 20, 1s, 300s), 290s, std::nullopt},
      // Small pieces close together after a fast start: the fast bytes still leave the count.
      {"fast for a minute, then 10 bytes every 100 ms",
       [] {
         auto steps = bursts(1 << 20, 1s, 60s);
         for (const auto& s : bursts(10, 100ms, 300s, 60s)) steps.push_back(s);
         return steps;
       }(),
       300s, 119s},
      {"nothing before a minute has passed", {}, 59s, std::nullopt},
      // Writing held the transfer up for four minutes: the server's minute is still to come.
      {"paused while a piece is written",
       {bytes_at(0s, 100), pause_at(1s), resume_at(241s)},
       300s,
       241s + 59s},
      // Together the two bursts reach the least; the first leaves the count 60 s of running time
      // after it came, which is 249 s on the wall once both pauses (90 s and 99 s) are left out.
      {"paused twice",
       {bytes_at(0s, 30 * 1024), pause_at(10s), resume_at(100s), bytes_at(100s, 31 * 1024), pause_at(101s),
        resume_at(200s)},
       300s,
       249s},
  };
  for (const auto& c : cases) EXPECT_EQ(first_too_slow(c), c.gives_up) << c.name;
}

TEST(RateWindow, NextCheckIsWhenTheLastNeededBytesLeaveTheWindow) {
  const Clock::time_point began{};
  RateWindow rate(60s, least, began);
  EXPECT_EQ(rate.next_check(began), began + 60s);  // not before a window has passed
  rate.received(began + 10s, 40 * 1024);
  rate.received(began + 20s, 40 * 1024);
  // 80 KiB: the count falls below 60 KiB when the first 40 KiB leave, at 70 s.
  EXPECT_EQ(rate.next_check(began + 30s), began + 70s);
  EXPECT_FALSE(rate.too_slow(began + 70s - 1ms));
  EXPECT_TRUE(rate.too_slow(began + 70s));
  rate.pause(began + 70s);
  EXPECT_EQ(rate.next_check(began + 70s), std::nullopt);  // the clock stands still
}

TEST(RateWindow, ManyPiecesKeepAShortList) {
  // A fast server hands thousands of pieces a second: they share entries, and none is lost.
  const Clock::time_point began{};
  RateWindow rate(60s, least, began);
  for (int i = 0; i < 600'000; ++i) rate.received(began + std::chrono::microseconds(i * 100), 16);
  EXPECT_FALSE(rate.too_slow(began + 60s));
  // 9.6 MB in the first minute; only the last second's 160 kB (more than 60 KiB) is left at 119 s.
  EXPECT_FALSE(rate.too_slow(began + 119s));
  EXPECT_TRUE(rate.too_slow(began + 121s));
}

}  // namespace
}  // namespace kestrova::upgrade
