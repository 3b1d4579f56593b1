/*
 * Checks startup_on_window, which switches starting with the session on or off by writing or
 * removing one named Run value, against an in-memory key that logs each operation and fails on
 * request. Each case makes one or more calls with an injected executable path and compares every
 * answer, the value left behind and the exact operation log. The logs show that each successful
 * write or removal is followed by a query of the same name. The answer is read from that query: a
 * text value means on, and a value of another type, or none, means off. The failure cases pin the
 * error text that ends a call, and show that nothing is queried after a failed write or delete.
 */
#include "app/commands/startup_on_window.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using platform::RunValue;
using platform::RunValueRemoval;
using platform::RunValueType;

// An in-memory Run key: values by name, a log of operations, operations that fail on request.
class FakeRunKey : public platform::RunKey {
 public:
  // Keyed with std::less<> so query() can look up a string_view without building a string.
  std::map<std::string, RunValue, std::less<>> values;
  std::vector<std::string> log;  // "set <name>=<data>", "remove <name>", "query <name>"
  // Names of the operations made to fail; each still logs its entry before failing, so the log
  // shows the attempt.
  std::set<std::string> fail;    // "set", "remove", "query"

  std::expected<void, std::string> set_text(std::string_view name, std::string_view data) override {
    log.push_back("set " + std::string(name) + "=" + std::string(data));
    if (fail.contains("set")) return std::unexpected("access denied");
    values[std::string(name)] = RunValue{RunValueType::text, std::string(data)};
    return {};
  }
  std::expected<RunValueRemoval, std::string> remove(std::string_view name) override {
    log.push_back("remove " + std::string(name));
    if (fail.contains("remove")) return std::unexpected("access denied");
    // erase returns how many values went, so removing an absent name reports not_found rather than
    // an error; OffWithNoValueTwice shows the call still succeeds.
    return values.erase(std::string(name)) > 0 ? RunValueRemoval::deleted : RunValueRemoval::not_found;
  }
  std::expected<std::optional<RunValue>, std::string> query(std::string_view name) const override {
    // query() must stay const to override, yet every call is logged; the cast allows that.
    const_cast<FakeRunKey*>(this)->log.push_back("query " + std::string(name));
    if (fail.contains("query")) return std::unexpected("the key cannot be opened");
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
};

// The name holds non-ASCII characters, so the map and the log handle it as UTF-8 bytes.
const std::string value_name = "Kestrova助手";
const std::string exe = "/opt/kestrova/kestrova-assistant";

// A path source that always succeeds with `path`; the lambda keeps its own copy.
ExePathSource path_is(std::string path) {
  return [path] { return std::expected<std::string, std::string>(path); };
}

struct SwitchCase {
  std::string name;
  std::optional<RunValue> before;  // the value present before the calls
  std::vector<bool> calls;         // successive `startup` arguments
  std::vector<bool> answers;       // expected answer of each call
  std::optional<RunValue> after;   // the value present afterwards
  std::vector<std::string> log;    // every Run key operation, in order
};

class StartupSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(StartupSwitch, AnswersFromTheQueryAfterEachChange) {
  const auto& c = GetParam();
  FakeRunKey key;
  if (c.before) key.values[value_name] = *c.before;
  // All calls share one key, so each call sees what the earlier ones left.
  for (std::size_t i = 0; i < c.calls.size(); ++i) {
    const auto answer = startup_on_window(c.calls[i], key, path_is(exe));
    ASSERT_TRUE(answer.has_value()) << "call " << i << ": " << answer.error();
    EXPECT_EQ(*answer, c.answers[i]) << "call " << i;
  }
  EXPECT_EQ(key.log, c.log);
  if (c.after) {
    ASSERT_TRUE(key.values.contains(value_name));
    EXPECT_EQ(key.values[value_name].type, c.after->type);
    EXPECT_EQ(key.values[value_name].data, c.after->data);
  } else {
    EXPECT_FALSE(key.values.contains(value_name));
  }
}

// The written data is the path followed by one blank, the form StartupEntryData checks for several
// paths.
const std::string set_entry = "set " + value_name + "=" + exe + " ";
const std::string remove_entry = "remove " + value_name;
const std::string query_entry = "query " + value_name;
const RunValue ours{RunValueType::text, exe + " "};
// Type other with empty data, as a number value would be.
const RunValue dword{RunValueType::other, {}};

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupSwitch,
    ::testing::Values(
        SwitchCase{"OnTwiceWritesTwice",
                   std::nullopt,
                   {true, true},
                   {true, true},
                   ours,
                   {set_entry, query_entry, set_entry, query_entry}},
        SwitchCase{"OffWithNoValueTwice",
                   std::nullopt,
                   {false, false},
                   {false, false},
                   std::nullopt,
                   {remove_entry, query_entry, remove_entry, query_entry}},
        SwitchCase{"OnThenOff",
                   std::nullopt,
                   {true, false},
                   {true, false},
                   std::nullopt,
                   {set_entry, query_entry, remove_entry, query_entry}},
        // A value of another type (a number, say) is off; switching on replaces it with text.
        SwitchCase{"OtherTypeIsOffUntilReplaced",
                   dword,
                   {false},
                   {false},
                   std::nullopt,
                   {remove_entry, query_entry}},
        SwitchCase{"OtherTypeReplacedBySwitchingOn", dword, {true}, {true}, ours, {set_entry, query_entry}},
        // Left by another installation: its data is not compared with this program's path.
        SwitchCase{"ForeignTextValueCountsAsOn",
                   RunValue{RunValueType::text, "C:\\elsewhere.exe "},
                   {true},
                   {true},
                   ours,
                   {set_entry, query_entry}}),
    [](const auto& p) { return p.param.name; });

TEST(StartupEntryData, IsTheBarePathAndOneBlank) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/opt/kestrova/kestrova-assistant", "/opt/kestrova/kestrova-assistant "},
      {"/home/front desk/My Apps/kestrova assistant", "/home/front desk/My Apps/kestrova assistant "},
      {"/opt/\"quoted\"/助手", "/opt/\"quoted\"/助手 "},
      // Bytes that are not UTF-8 become U+FFFD; the rest of the path is kept.
      {"/opt/caf\xE9/x", "/opt/caf\xEF\xBF\xBD/x "},
  };
  // A fresh key for each path, so the stored data can only come from this call.
  for (const auto& [path, data] : cases) {
    FakeRunKey key;
    const auto answer = startup_on_window(true, key, path_is(path));
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_TRUE(*answer);
    EXPECT_EQ(key.values[value_name].data, data) << path;
  }
}

struct FailureCase {
  std::string name;
  bool startup;
  std::string failing;           // the operation made to fail
  // Query failures have no fixed text of their own; an empty `error` means only that the key's
  // message is carried through.
  std::string error;             // exact text, or empty to only check a text came back
  std::vector<std::string> log;  // no query after a failed write or delete
};

class StartupFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartupFailure, EndsTheCallWithItsErrorText) {
  const auto& c = GetParam();
  FakeRunKey key;
  // Our value is present beforehand, so a removal has something to delete and any failure comes
  // only from `fail`.
  key.values[value_name] = ours;
  key.fail.insert(c.failing);
  const auto answer = startup_on_window(c.startup, key, path_is(exe));
  ASSERT_FALSE(answer.has_value());
  // Checks that the call passes on the key's own message.
  if (c.error.empty()) {
    EXPECT_FALSE(answer.error().empty());
    EXPECT_NE(answer.error().find("the key cannot be opened"), std::string::npos) << answer.error();
  } else {
    EXPECT_EQ(answer.error(), c.error);
  }
  EXPECT_EQ(key.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFailure,
    ::testing::Values(FailureCase{"WriteFails", true, "set", "enable startup error!", {set_entry}},
                      FailureCase{"DeleteFails", false, "remove", "disable startup error!", {remove_entry}},
                      FailureCase{"QueryFailsAfterWrite", true, "query", "", {set_entry, query_entry}},
                      FailureCase{"QueryFailsAfterDelete", false, "query", "", {remove_entry, query_entry}}),
    [](const auto& p) { return p.param.name; });

// A path source that fails must end the call before the key is used.
TEST(StartupEntryPath, UnknownPathLeavesTheKeyUntouched) {
  FakeRunKey key;
  const auto answer = startup_on_window(
      true, key, [] { return std::expected<std::string, std::string>(std::unexpected("ENOENT")); });
  ASSERT_FALSE(answer.has_value());
  EXPECT_NE(answer.error().find("ENOENT"), std::string::npos) << answer.error();
  // An empty log shows that no set, remove or query was tried.
  EXPECT_TRUE(key.log.empty());
}

}  // namespace
}  // namespace kestrova
