#include "shell/window/held_pages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using namespace std::chrono_literals;

// Records the pages loaded and the timer armed; windows in `gone` were closed meanwhile.
struct Probe {
  std::vector<std::string> loaded;
  std::set<std::string> gone;
  std::vector<std::chrono::milliseconds> delays;
  std::vector<std::function<void()>> timers;

  HeldPages make() {
    return HeldPages(
        [this](const std::string& label) -> WindowResult {
          if (gone.contains(label)) return std::unexpected("window not found: " + label);
          loaded.push_back(label);
          return {};
        },
        [this](std::chrono::milliseconds delay, std::function<void()> task) {
          delays.push_back(delay);
          timers.push_back(std::move(task));
        });
  }
};

TEST(HeldPages, NothingLoadsUntilReleasedThenEachPageOnceInOrder) {
  Probe probe;
  HeldPages held = probe.make();
  held.hold("small");
  held.hold("badge2");
  held.start(5s);
  EXPECT_TRUE(probe.loaded.empty());

  held.release();
  EXPECT_EQ(probe.loaded, (std::vector<std::string>{"small", "badge2"}));
  held.release();
  ASSERT_EQ(probe.timers.size(), 1U);
  probe.timers[0]();  // the fallback after a report: nothing more
  EXPECT_EQ(probe.loaded.size(), 2U);
  EXPECT_TRUE(held.released());
}

TEST(HeldPages, TheFallbackReleasesWhenNoPageReportsDrawn) {
  Probe probe;
  HeldPages held = probe.make();
  held.hold("small");
  held.start(5s);
  ASSERT_EQ(probe.delays, (std::vector<std::chrono::milliseconds>{5s}));
  EXPECT_TRUE(probe.loaded.empty());

  probe.timers[0]();
  EXPECT_EQ(probe.loaded, (std::vector<std::string>{"small"}));
  held.release();  // a late report
  EXPECT_EQ(probe.loaded.size(), 1U);
}

TEST(HeldPages, AWindowClosedMeanwhileIsSkippedAndTheOthersStillLoad) {
  Probe probe;
  HeldPages held = probe.make();
  held.hold("small");
  held.hold("other");
  probe.gone.insert("small");
  held.release();
  EXPECT_EQ(probe.loaded, (std::vector<std::string>{"other"}));
  EXPECT_TRUE(held.released());
}

TEST(HeldPages, HeldAfterTheReleaseLoadsAtOnce) {
  Probe probe;
  HeldPages held = probe.make();
  held.release();
  held.hold("late");
  EXPECT_EQ(probe.loaded, (std::vector<std::string>{"late"}));
}

TEST(HeldPages, NoTimerWhenNothingIsHeldOrAlreadyReleased) {
  Probe probe;
  HeldPages empty = probe.make();
  empty.start(5s);
  HeldPages early = probe.make();
  early.hold("small");
  early.release();
  early.start(5s);
  EXPECT_TRUE(probe.timers.empty());
}

// A load may report a page drawn at once (a page that loads from cache): the second release is a
// no-op and the list is not walked twice.
TEST(HeldPages, AReleaseFromInsideALoadDoesNotLoadTwice) {
  std::vector<std::string> loaded;
  HeldPages* self = nullptr;
  HeldPages held(
      [&](const std::string& label) -> WindowResult {
        loaded.push_back(label);
        self->release();
        return {};
      },
      [](std::chrono::milliseconds, std::function<void()>) {});
  self = &held;
  held.hold("a");
  held.hold("b");
  held.release();
  EXPECT_EQ(loaded, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace kestrova
