/*
 * Tests the close rule that main_window_created installs: once it has run, a close request on the
 * layout window hides that window instead of closing it. Other windows still close, and so does a
 * layout window that did not exist when the command ran. Each test builds a FakeApp and drives
 * close requests through its fake window list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/commands/dispatch.h"
#include "app/commands/main_window_created.h"
#include "fakes/fake_app.h"

namespace kestrova {
namespace {

using testing::FakeApp;
using testing::ReplyProbe;

// Dispatches the command as if from the login window and requires exactly one successful reply
// whose value is null. Its ASSERTs end only this helper, not the calling test.
void call_main_window_created(FakeApp& app, Json args = Json::object()) {
  ReplyProbe probe;
  dispatch_command(CommandCall{"main_window_created", std::move(args), "login", &app, probe.reply()});
  ASSERT_EQ(probe.count, 1);
  ASSERT_TRUE(probe.ok);
  ASSERT_EQ(probe.value, nullptr);
}

TEST(CloseRule, AfterTwoCallsACloseRequestHidesLayoutInsteadOfClosingIt) {
  FakeApp app;
  app.fake_windows.add("layout", true);
  call_main_window_created(app);
  // A second call, with an argument the command does not use, must still leave the rule working.
  call_main_window_created(app, {{"unexpected", true}});

  EXPECT_FALSE(app.fake_windows.request_close("layout"));  // refused
  ASSERT_TRUE(app.fake_windows.exists("layout"));
  EXPECT_FALSE(app.fake_windows.windows.at("layout").visible);

  // Shown again (tray, floating window), it is hidden again on the next request.
  ASSERT_TRUE(app.fake_windows.show("layout").has_value());
  EXPECT_FALSE(app.fake_windows.request_close("layout"));
  EXPECT_FALSE(app.fake_windows.windows.at("layout").visible);
}

TEST(CloseRule, WithoutTheCommandACloseRequestCloses) {
  FakeApp app;
  app.fake_windows.add("layout", true);
  EXPECT_TRUE(app.fake_windows.request_close("layout"));
  EXPECT_FALSE(app.fake_windows.exists("layout"));
}

TEST(CloseRule, OnlyLayoutIsKeptOtherWindowsStillClose) {
  FakeApp app;
  app.fake_windows.add("layout", true);
  app.fake_windows.add("upgrade", true);
  call_main_window_created(app);
  EXPECT_TRUE(app.fake_windows.request_close("upgrade"));
  EXPECT_FALSE(app.fake_windows.exists("upgrade"));
  EXPECT_TRUE(app.fake_windows.windows.at("layout").visible);
}

TEST(CloseRule, WithoutLayoutNothingIsInstalledAndALaterLayoutCloses) {
  FakeApp app;
  app.fake_windows.add("login", false);
  call_main_window_created(app);
  EXPECT_TRUE(app.fake_windows.windows.at("login").close_listeners.empty());

  app.fake_windows.add("layout", true);
  EXPECT_TRUE(app.fake_windows.request_close("layout"));
  EXPECT_FALSE(app.fake_windows.exists("layout"));
}

// The fail entry makes the fake's hide of layout fail. The close is still refused, so the window
// stays, and still visible.
TEST(CloseRule, AFailingHideStillRefusesTheClose) {
  FakeApp app;
  app.fake_windows.add("layout", true);
  call_main_window_created(app);
  app.fake_windows.fail.insert("hide layout");

  EXPECT_FALSE(app.fake_windows.request_close("layout"));
  ASSERT_TRUE(app.fake_windows.exists("layout"));
  EXPECT_TRUE(app.fake_windows.windows.at("layout").visible);
}

}  // namespace
}  // namespace kestrova
