#include <gtest/gtest.h>

#include <thread>

#include "fakes/recording_sink.h"
#include "shell/bridge/event_bus.h"
#include "shell/bridge/page_router.h"
#include "shell/bridge/reply.h"
#include "shell/main_thread.h"

namespace kestrova {
namespace {

// Shell entries that touch main-thread state end the process when reached from another thread,
// in every build (the product is built with NDEBUG).
TEST(MainThreadDeathTest, ShellEntriesRefuseOtherThreads) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::RecordingSink sink;
  EventBus bus(sink);
  PageRouter router(PageRouterDeps{});
  const auto off_main = [](auto work) {
    std::thread other(work);
    other.join();
  };
  EXPECT_DEATH(off_main([&] { bus.emit("e", nullptr, "login"); }),
               "EventBus::emit was called off the main thread");
  EXPECT_DEATH(off_main([&] { (void)bus.listen(1, "e", std::nullopt); }), "EventBus::listen");
  EXPECT_DEATH(off_main([&] {
                 router.handle(PageRef{1, "login"}, "{}", Reply([](bool, Json) {}));
               }),
               "PageRouter::handle");
  EXPECT_DEATH(off_main([&] { router.page_gone(1); }), "PageRouter::page_gone");
  // On the main thread the same calls go through.
  bus.emit("e", nullptr, "login");
}

}  // namespace
}  // namespace kestrova
