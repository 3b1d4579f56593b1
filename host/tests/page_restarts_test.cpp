/*
 * Checks PageRestarts. For each end of a page's process, ended() answers whether the page should
 * be reloaded. By default three reloads fit in a ten-minute window. Refused ends are not counted,
 * and a reload stops counting once it is a full period old. The second test sets the limit and
 * period through the constructor.
 */
#include "shell/window/page_restarts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using namespace std::chrono_literals;
using Clock = PageRestarts::Clock;

struct Case {
  std::string name;
  std::vector<Clock::duration> ends;  // when the page's process ended, from the start
  std::vector<bool> reloaded;
};

TEST(PageRestarts, ReloadsUntilThePageEndsTooOftenWithinThePeriod) {
  const std::vector<Case> cases = {
      {"a single crash in a day", {5h}, {true}},
      {"three ends in a row are each reloaded", {0s, 1s, 2s}, {true, true, true}},
      {"the fourth within ten minutes is not", {0s, 1s, 2s, 3s, 9min}, {true, true, true, false, false}},
      {"ends spread over the day keep being reloaded",
       {0min, 4min, 8min, 12min, 16min, 20min},
       {true, true, true, true, true, true}},
      // Refused ends count for nothing: ten minutes after the first reload there is room again.
      {"room again once the oldest reload is ten minutes old",
       {0s, 1s, 2s, 5min, 10min, 10min + 1s, 10min + 2s},
       {true, true, true, false, true, true, true}},
  };
  for (const auto& c : cases) {
    PageRestarts restarts;
    // Each case gets a fresh PageRestarts, so no history carries over, and a default time point as
    // the start puts every case on the same offsets.
    const Clock::time_point start{};
    std::vector<bool> seen;
    for (const auto at : c.ends) seen.push_back(restarts.ended(start + at));
    EXPECT_EQ(seen, c.reloaded) << c.name;
  }
}

TEST(PageRestarts, TheLimitAndPeriodAreTheCallersToChoose) {
  PageRestarts once(1, 1min);
  const Clock::time_point start{};
  EXPECT_TRUE(once.ended(start));
  EXPECT_FALSE(once.ended(start + 59s));
  // At exactly one period after the only reload (60s), there is room again, so an age equal to the
  // period already counts as expired.
  EXPECT_TRUE(once.ended(start + 60s));
}

}  // namespace
}  // namespace kestrova
