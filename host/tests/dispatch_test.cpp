/*
 * Tests how dispatch_command handles command names and arguments, with a FakeApp standing in for
 * the application. Each CommandCall carries the command name, its JSON args, a caller label, the
 * app and a reply callback, and a ReplyProbe records how many replies came back, with their
 * success flag and value. The table-driven suite checks exact name matching and the argument
 * errors reported per key. The upgrade test shows the dispatcher handing work to a spawned task
 * and returning before any reply. The token test sends a value through protect_token and
 * unprotect_token.
 */
#include "app/commands/dispatch.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_app.h"
#include "temp_data_home.h"

namespace kestrova {
namespace {

using testing::FakeApp;
using testing::ReplyProbe;

// One table row. test_name becomes the gtest case name through the lambda at the end of the suite,
// so every row needs a distinct name that is a valid identifier.
struct DispatchCase {
  std::string test_name;
  std::string command;
  Json args;
  // ok is the success flag the reply must carry. answer is compared by Json equality, so a
  // successful call with no value expects nullptr.
  bool ok;
  Json answer;  // the value, or the error text
};

class Dispatch : public ::testing::TestWithParam<DispatchCase> {};

// Success or failure, each case must reply exactly once: a count of 1 catches a missing reply and
// a doubled reply alike.
TEST_P(Dispatch, AnswersExactlyOnceWithTheExpectedValue) {
  const DispatchCase& c = GetParam();
  FakeApp app;
  // Gives the app a window labelled layout, the label that the main_window_created rows pass.
  app.fake_windows.add("layout");
  ReplyProbe probe;
  dispatch_command(CommandCall{c.command, c.args, "login", &app, probe.reply()});
  EXPECT_EQ(probe.count, 1);
  EXPECT_EQ(probe.ok, c.ok);
  EXPECT_EQ(probe.value, c.answer);
}

// The shared start of the JSON library's type error text. Rows append the expected and actual
// types, for example "boolean, but is string" when startup is the string "true".
const std::string mismatch_302 = "[json.exception.type_error.302] type must be ";

// Names must match exactly: a prefix, a capital, a trailing blank and an empty name all give "not
// found", with the name quoted as sent, so "upgrade " produces two spaces. A wrongly cased key or
// non-object args count as a missing key. Extra keys and null args pass where no key is required.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dispatch,
    ::testing::Values(
        DispatchCase{"prefix_of_a_name", "main_window", Json::object(), false,
                     "command main_window not found"},
        DispatchCase{"capital_letter",
                     "Upgrade",
                     {{"downloadUrl", "https://x/y.exe"}},
                     false,
                     "command Upgrade not found"},
        DispatchCase{"trailing_blank",
                     "upgrade ",
                     {{"downloadUrl", "https://x/y.exe"}},
                     false,
                     "command upgrade  not found"},
        DispatchCase{"empty_name", "", Json::object(), false, "command  not found"},
        DispatchCase{
            "startup_without_key", "startup_on_window", Json::object(), false,
            "invalid args `startup` for command `startup_on_window`: command startup_on_window missing "
            "required key startup"},
        DispatchCase{
            "startup_with_args_not_an_object", "startup_on_window", Json::array({true}), false,
            "invalid args `startup` for command `startup_on_window`: command startup_on_window missing "
            "required key startup"},
        DispatchCase{"startup_as_text",
                     "startup_on_window",
                     {{"startup", "true"}},
                     false,
                     "invalid args `startup` for command `startup_on_window`: " + mismatch_302 +
                         "boolean, but is string"},
        DispatchCase{"startup_as_null",
                     "startup_on_window",
                     {{"startup", nullptr}},
                     false,
                     "invalid args `startup` for command `startup_on_window`: " + mismatch_302 +
                         "boolean, but is null"},
        DispatchCase{
            "startup_key_case",
            "startup_on_window",
            {{"Startup", true}},
            false,
            "invalid args `startup` for command `startup_on_window`: command startup_on_window missing "
            "required key startup"},
        DispatchCase{"main_window_created_extra_args",
                     "main_window_created",
                     {{"label", "layout"}, {"n", 3}},
                     true,
                     nullptr},
        DispatchCase{"main_window_created_null_args", "main_window_created", nullptr, true, nullptr},
        DispatchCase{
            "protect_without_value", "protect_token", Json::object(), false,
            "invalid args `value` for command `protect_token`: command protect_token missing required key "
            "value"},
        DispatchCase{
            "protect_number",
            "protect_token",
            {{"value", 42}},
            false,
            "invalid args `value` for command `protect_token`: " + mismatch_302 + "string, but is number"},
        DispatchCase{
            "unprotect_null",
            "unprotect_token",
            {{"value", nullptr}},
            false,
            "invalid args `value` for command `unprotect_token`: " + mismatch_302 + "string, but is null"},
        DispatchCase{
            "unprotect_snake_case_key",
            "unprotect_token",
            {{"Value", "QUJD"}},
            false,
            "invalid args `value` for command `unprotect_token`: command unprotect_token missing required "
            "key value"},
        DispatchCase{"upgrade_without_url", "upgrade", Json::object(), false,
                     "invalid args `downloadUrl` for command `upgrade`: command upgrade missing required key "
                     "downloadUrl"},
        DispatchCase{"upgrade_url_snake_case",
                     "upgrade",
                     {{"download_url", "https://x/y.exe"}},
                     false,
                     "invalid args `downloadUrl` for command `upgrade`: command upgrade missing required key "
                     "downloadUrl"},
        DispatchCase{
            "upgrade_url_as_object",
            "upgrade",
            {{"downloadUrl", Json::object()}},
            false,
            "invalid args `downloadUrl` for command `upgrade`: " + mismatch_302 + "string, but is object"}),
    [](const auto& param_info) { return param_info.param.test_name; });

TEST(DispatchUpgrade, HandsTheCallToASpawnedTaskThatAnswersIt) {
  FakeApp app;
  // With queue_spawned set, the spawned task waits in app.queued, so the test can check the state
  // between dispatch and the task's run.
  app.queue_spawned = true;
  ReplyProbe probe;
  // An empty downloadUrl is still a string and passes the key check, so the failure here comes
  // from the task itself, not from argument checking.
  dispatch_command(CommandCall{
      "upgrade", {{"downloadUrl", ""}}, "upgrade", &app, probe.reply()});
  EXPECT_EQ(probe.count, 0);  // the dispatcher returned without answering
  ASSERT_EQ(app.queued.size(), 1u);
  // Running the queued task by hand produces the one reply, and that reply is the download
  // failure.
  app.queued.front()();
  EXPECT_EQ(probe.count, 1);
  EXPECT_FALSE(probe.ok);
  EXPECT_EQ(probe.value, "upgrade_download error!");
}

class DispatchToken : public testing::TempDataHome {};

TEST_F(DispatchToken, ProtectedTokenComesBackThroughTheDispatcher) {
  FakeApp app;
  ReplyProbe protect;
  // The extra key beside value is accepted. Only the result's type is checked here, not its form.
  dispatch_command(
      CommandCall{"protect_token", {{"value", "令牌"}, {"extra", 1}}, "login", &app, protect.reply()});
  ASSERT_EQ(protect.count, 1);
  ASSERT_TRUE(protect.ok) << protect.value;
  ASSERT_TRUE(protect.value.is_string());

  // The protected string goes back unchanged under a different caller label and must come out as
  // the original non-ASCII text.
  ReplyProbe unprotect;
  dispatch_command(
      CommandCall{"unprotect_token", {{"value", protect.value}}, "layout", &app, unprotect.reply()});
  EXPECT_EQ(unprotect.count, 1);
  EXPECT_TRUE(unprotect.ok) << unprotect.value;
  EXPECT_EQ(unprotect.value, "令牌");
}

}  // namespace
}  // namespace kestrova
