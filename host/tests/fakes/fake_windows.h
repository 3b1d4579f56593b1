/*
 * An in-memory Windows implementation whose windows sit in a map keyed by label. Every overridden
 * operation except exists and labels goes through step, mutate or query. These first append "op
 * label" to log, then fail with "op failed" if that exact entry is in fail, and only then look the
 * window up. So an injected failure is still logged, wins over a missing window and leaves state
 * untouched. add and request_close are test-side helpers that skip log and fail.
 */
#pragma once
// An in-memory window set for tests of host logic: records every operation and can be told to
// fail any operation for any label.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/window/windows.h"

namespace kestrova::testing {

// Per-window state that the fake operations flip. definition is copied in by create, and position
// starts at its default until set_position.
struct FakeWindow {
  WindowDefinition definition;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  PhysicalPosition position;
  std::vector<CloseRequestedListener> close_listeners;
};

class FakeWindows : public Windows {
 public:
  // std::less<> lets find and contains take a string_view label without building a std::string.
  std::map<std::string, FakeWindow, std::less<>> windows;
  std::vector<std::string> log;              // "show layout", "set_focus layout", ...
  std::set<std::string, std::less<>> fail;   // "show layout" makes that operation fail

  // Assigns through operator[], so an existing window with this label is replaced. The returned
  // reference stays valid until that window is erased.
  FakeWindow& add(const std::string& label, bool visible = true) {
    FakeWindow w;
    w.definition.label = label;
    w.visible = visible;
    return windows[label] = std::move(w);
  }

  // A close request from the window system: listeners may refuse it; otherwise the window goes.
  bool request_close(const std::string& label) {
    auto it = windows.find(label);
    if (it == windows.end()) return false;
    bool refused = false;
    // Iterates over a copy, so a listener that adds listeners or closes this window cannot
    // invalidate the loop.
    auto listeners = it->second.close_listeners;
    // With l() on the left, every listener runs even after one has refused. One refusal is enough
    // to keep the window.
    for (auto& l : listeners) refused = l() || refused;
    if (!refused) windows.erase(label);
    return !refused;
  }

  WindowResult create(const WindowDefinition& d) override {
    // The failure check comes before the duplicate check, so "create x" is logged even when x
    // already exists.
    if (auto r = step("create", d.label); !r) return r;
    if (windows.contains(d.label)) return std::unexpected("a window with label " + d.label + " already exists");
    FakeWindow w;
    w.definition = d;
    w.visible = d.visible;
    windows[d.label] = std::move(w);
    return {};
  }
  // Neither exists nor labels logs or consults fail, so these calls cannot be made to fail.
  [[nodiscard]] bool exists(std::string_view label) const override { return windows.contains(label); }
  [[nodiscard]] std::vector<std::string> labels() const override {
    std::vector<std::string> out;
    for (const auto& [l, w] : windows) out.push_back(l);
    return out;
  }
  WindowResult show(std::string_view l) override { return mutate("show", l, [](FakeWindow& w) { w.visible = true; }); }
  WindowResult hide(std::string_view l) override { return mutate("hide", l, [](FakeWindow& w) { w.visible = false; }); }
  WindowResult close(std::string_view l) override {
    if (auto r = step("close", l); !r) return r;
    // erase returns how many entries it removed; 0 means no window had this label.
    if (windows.erase(std::string(l)) == 0) return std::unexpected("window not found: " + std::string(l));
    return {};
  }
  WindowResult set_focus(std::string_view l) override {
    return mutate("set_focus", l, [](FakeWindow& w) { w.focused = true; });
  }
  WindowResult minimize(std::string_view l) override {
    return mutate("minimize", l, [](FakeWindow& w) { w.minimized = true; });
  }
  WindowResult unminimize(std::string_view l) override {
    return mutate("unminimize", l, [](FakeWindow& w) { w.minimized = false; });
  }
  WindowResult maximize(std::string_view l) override {
    return mutate("maximize", l, [](FakeWindow& w) { w.maximized = true; });
  }
  WindowResult unmaximize(std::string_view l) override {
    return mutate("unmaximize", l, [](FakeWindow& w) { w.maximized = false; });
  }
  WindowResult toggle_maximize(std::string_view l) override {
    return mutate("toggle_maximize", l, [](FakeWindow& w) { w.maximized = !w.maximized; });
  }
  std::expected<bool, std::string> is_visible(std::string_view l) const override {
    return query(l, "is_visible", [](const FakeWindow& w) { return w.visible; });
  }
  std::expected<bool, std::string> is_minimized(std::string_view l) const override {
    return query(l, "is_minimized", [](const FakeWindow& w) { return w.minimized; });
  }
  std::expected<bool, std::string> is_maximized(std::string_view l) const override {
    return query(l, "is_maximized", [](const FakeWindow& w) { return w.maximized; });
  }
  std::expected<PhysicalSize, std::string> outer_size(std::string_view l) const override {
    return query(l, "outer_size", [](const FakeWindow& w) {
      // The size comes from the definition's width and height, and no fake operation changes it.
      return PhysicalSize{static_cast<int>(w.definition.width), static_cast<int>(w.definition.height)};
    });
  }
  std::expected<PhysicalPosition, std::string> outer_position(std::string_view l) const override {
    return query(l, "outer_position", [](const FakeWindow& w) { return w.position; });
  }
  WindowResult set_position(std::string_view l, PhysicalPosition p) override {
    return mutate("set_position", l, [p](FakeWindow& w) { w.position = p; });
  }
  std::expected<std::optional<Monitor>, std::string> current_monitor(std::string_view l) const override {
    return query(l, "current_monitor", [](const FakeWindow&) {
      // Every window reports the same 1920x1080 monitor at scale 1.0.
      return std::optional<Monitor>(Monitor{"fake", {0, 0}, {1920, 1080}, 1.0});
    });
  }
  // Only logs, applies injected failure and checks that the window exists.
  WindowResult start_drag(std::string_view l) override { return mutate("start_drag", l, [](FakeWindow&) {}); }
  WindowResult on_close_requested(std::string_view l, CloseRequestedListener listener) override {
    // Capturing listener by reference works because mutate calls f before returning, while the
    // argument is still alive.
    return mutate("on_close_requested", l,
                  [&listener](FakeWindow& w) { w.close_listeners.push_back(std::move(listener)); });
  }

 private:
  WindowResult step(const std::string& op, std::string_view label) {
    std::string entry = op + " " + std::string(label);
    log.push_back(entry);
    if (fail.contains(entry)) return std::unexpected(op + " failed");
    return {};
  }
  template <typename F>
  WindowResult mutate(const std::string& op, std::string_view label, F&& f) {
    // The failure check comes before the lookup, so a test can fail an operation on a label that
    // has no window.
    if (auto r = step(op, label); !r) return r;
    auto it = windows.find(label);
    if (it == windows.end()) return std::unexpected("window not found: " + std::string(label));
    f(it->second);
    return {};
  }
  template <typename F>
  auto query(std::string_view label, const std::string& op, F&& f) const
      -> std::expected<decltype(f(std::declval<const FakeWindow&>())), std::string> {
    const std::string entry = op + " " + std::string(label);
    // Queries are const but still log, so log needs const_cast here.
    const_cast<FakeWindows*>(this)->log.push_back(entry);
    if (fail.contains(entry)) return std::unexpected(op + " failed");
    auto it = windows.find(label);
    if (it == windows.end()) return std::unexpected("window not found: " + std::string(label));
    // The lambda's result is wrapped in std::expected, whose value type was deduced from f in the
    // signature.
    return f(it->second);
  }
};

}  // namespace kestrova::testing
