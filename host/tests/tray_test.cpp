/*
 * Tests the tray handler on_tray_event against a FakeApp whose fake windows log each call and can
 * be told to fail chosen operations. The menu test pins the single quit item. The parameterised
 * left-click cases set up optional layout and login windows, inject failures, and compare only the
 * window-changing log entries with the expected order. Other tests check the end state after a
 * restore, that quit throws ExitCalled with code 0 before touching any window, and that every
 * other event leaves the log empty.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/tray/tray_event.h"
#include "app/tray/tray_menu.h"
#include "fakes/fake_app.h"

namespace kestrova {
namespace {

using testing::ExitCalled;
using testing::FakeApp;

TEST(TrayMenu, HoldsOnlyTheQuitItem) {
  const TrayDefinition tray = build_tray_menu();
  ASSERT_EQ(tray.items.size(), 1u);
  const TrayMenuItem& quit = tray.items.front();
  EXPECT_EQ(quit.id, "quit");
  EXPECT_EQ(quit.title, "退出Kestrova助手");
  EXPECT_TRUE(quit.enabled);
  EXPECT_FALSE(quit.selected);
  EXPECT_FALSE(quit.accelerator.has_value());
  EXPECT_FALSE(tray.tooltip.has_value());
}

struct WindowState {
  bool visible;
  bool minimized;
};

struct ClickCase {
  std::string name;
  std::optional<WindowState> layout;  // nullopt: no such window
  std::optional<WindowState> login;
  std::vector<std::string> fail;     // FakeWindows operations made to fail
  std::vector<std::string> changes;  // the operations that change windows, in order
};

// Only the operations that act on a window; questions are not counted.
std::vector<std::string> changes_in(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const auto& entry : log) {
    // Entries such as "is_visible layout" are questions. Dropping them lets the expected lists
    // ignore how often the handler asks, so a failed question shows only through what follows it.
    if (!entry.starts_with("is_")) out.push_back(entry);
  }
  return out;
}

void add_window(FakeApp& app, const std::string& label, const std::optional<WindowState>& state) {
  // An empty state means the window is never registered; the cases use this for a missing layout
  // or login window.
  if (!state) return;
  auto& window = app.fake_windows.add(label, state->visible);
  window.minimized = state->minimized;
}

class LeftClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(LeftClick, BringsBackTheRightWindow) {
  const auto& c = GetParam();
  FakeApp app;
  add_window(app, "layout", c.layout);
  add_window(app, "login", c.login);
  // Each string matches the log format of operation and label, so "show layout" fails only that
  // call, and the failed call still appears in the log.
  for (const auto& op : c.fail) app.fake_windows.fail.insert(op);

  on_tray_event(app, TrayLeftClick{});
  EXPECT_EQ(changes_in(app.fake_windows.log), c.changes);
}

constexpr WindowState hidden{false, false};
constexpr WindowState shown{true, false};
constexpr WindowState minimized{true, true};
constexpr WindowState hidden_minimized{false, true};

// Sequence expected whenever the layout window counts as minimized; its show runs even if the
// window was already shown.
const std::vector<std::string> restore{"unminimize layout", "show layout", "set_focus layout"};

// In LayoutHiddenAndMinimized the first show comes from the visibility check and the second from
// the restore, so show appears twice. ShowFailsFirst starts the same way but stops after that
// first show. FocusFails still logs the whole restore because focus is its last step.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeftClick,
    ::testing::Values(
        // Hidden by its close button: shown, not restored or focused.
        ClickCase{"LayoutHidden", hidden, shown, {}, {"show layout"}},
        ClickCase{"LayoutMinimized", minimized, hidden, {}, restore},
        ClickCase{"LayoutHiddenAndMinimized",
                  hidden_minimized,
                  hidden,
                  {},
                  {"show layout", "unminimize layout", "show layout", "set_focus layout"}},
        // Visible (perhaps behind other windows): left as it is.
        ClickCase{"LayoutVisible", shown, hidden, {}, {}},
        // A failed visibility question skips the show only.
        ClickCase{"VisibilityQuestionFails", hidden, shown, {"is_visible layout"}, {}},
        ClickCase{
            "VisibilityQuestionFailsWhileMinimized", hidden_minimized, shown, {"is_visible layout"}, restore},
        // A failed minimized question counts as minimized.
        ClickCase{"MinimizedQuestionFails", shown, shown, {"is_minimized layout"}, restore},
        // A failed operation ends the handling.
        ClickCase{"ShowFailsFirst", hidden_minimized, shown, {"show layout"}, {"show layout"}},
        ClickCase{"UnminimizeFails", minimized, shown, {"unminimize layout"}, {"unminimize layout"}},
        ClickCase{"FocusFails", minimized, shown, {"set_focus layout"}, restore},
        // Before a login or after a logout: the login window.
        ClickCase{"NoLayoutLoginHidden", std::nullopt, hidden, {}, {"show login"}},
        ClickCase{"NoLayoutLoginVisible", std::nullopt, shown, {}, {}},
        ClickCase{"NoLayoutLoginQuestionFails", std::nullopt, hidden, {"is_visible login"}, {}},
        ClickCase{"NoWindowAtAll", std::nullopt, std::nullopt, {}, {}}),
    [](const auto& p) { return p.param.name; });

TEST(LeftClickState, RestoredMainWindowEndsShownUnminimizedAndFocused) {
  FakeApp app;
  add_window(app, "layout", hidden_minimized);
  on_tray_event(app, TrayLeftClick{});
  const auto& layout = app.fake_windows.windows.at("layout");
  EXPECT_TRUE(layout.visible);
  EXPECT_FALSE(layout.minimized);
  EXPECT_TRUE(layout.focused);
}

TEST(TrayQuit, EndsTheProcessWithZeroAtOnceWhateverTheWindows) {
  const std::vector<std::optional<WindowState>> layouts{shown, hidden, minimized, std::nullopt};
  for (const auto& layout : layouts) {
    FakeApp app;
    add_window(app, "layout", layout);
    add_window(app, "login", hidden);
    try {
      on_tray_event(app, TrayMenuClick{"main", "quit"});
      // Reached only if on_tray_event returns; the fake exit throws instead, so the loop can go on
      // to the next layout.
      ADD_FAILURE() << "the process did not end";
    } catch (const ExitCalled& exit) {
      EXPECT_EQ(exit.code, 0);
    }
    EXPECT_TRUE(app.fake_windows.log.empty());  // no question, no closing first
  }
}

TEST(TrayEvents, OthersChangeNothing) {
  // Menu ids are compared exactly: a different case, a trailing space or an empty id is ignored,
  // just like the right and double clicks.
  const std::vector<TrayEvent> events{
      TrayMenuClick{"main", "Quit"},
      TrayMenuClick{"main", "quit "},
      TrayMenuClick{"main", ""},
      TrayMenuClick{"main", "show"},
      TrayRightClick{},
      TrayDoubleClick{},
  };
  for (const auto& event : events) {
    FakeApp app;
    add_window(app, "layout", hidden_minimized);
    add_window(app, "login", hidden);
    EXPECT_NO_THROW(on_tray_event(app, event));
    EXPECT_TRUE(app.fake_windows.log.empty()) << event.index();
  }
}

}  // namespace
}  // namespace kestrova
