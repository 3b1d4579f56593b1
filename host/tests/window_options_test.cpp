#include <gtest/gtest.h>

#include <string>

#include "shell/window/window_definition.h"

namespace kestrova {
namespace {

TEST(WindowOptions, ReadsEveryPageKeyOverTheDefaults) {
  const Json options = {
      {"url", "/upgrade"},
      {"center", true},
      {"x", 10},
      {"y", 20.5},
      {"width", 500},
      {"height", 300},
      {"minWidth", 1055},
      {"minHeight", 670},
      {"maxWidth", 2000},
      {"maxHeight", 1500},
      {"resizable", false},
      {"maximizable", false},
      {"minimizable", false},
      {"closable", false},
      {"title", "Kestrova助手-新版本升级"},
      {"fullscreen", true},
      {"focus", false},
      {"transparent", true},
      {"maximized", true},
      {"visible", false},
      {"decorations", false},
      {"alwaysOnTop", true},
      {"contentProtected", true},
      {"skipTaskbar", true},
      {"userAgent", "UA/1"},
      {"fileDropEnabled", false},
      {"hiddenTitle", true},
      {"acceptFirstMouse", true},
  };
  WindowDefinition d;
  d.label = "upgrade";
  ASSERT_EQ(read_window_options(options, d), std::nullopt);

  EXPECT_EQ(d.label, "upgrade");
  EXPECT_EQ(d.url, "/upgrade");
  EXPECT_TRUE(d.center);
  EXPECT_EQ(d.x, 10.0);
  EXPECT_EQ(d.y, 20.5);
  EXPECT_EQ(d.width, 500.0);
  EXPECT_EQ(d.height, 300.0);
  EXPECT_EQ(d.min_width, 1055.0);
  EXPECT_EQ(d.min_height, 670.0);
  EXPECT_EQ(d.max_width, 2000.0);
  EXPECT_EQ(d.max_height, 1500.0);
  EXPECT_FALSE(d.resizable);
  EXPECT_FALSE(d.maximizable);
  EXPECT_FALSE(d.minimizable);
  EXPECT_FALSE(d.closable);
  EXPECT_EQ(d.title, "Kestrova助手-新版本升级");
  EXPECT_TRUE(d.fullscreen);
  EXPECT_FALSE(d.focus);
  EXPECT_TRUE(d.transparent);
  EXPECT_TRUE(d.maximized);
  EXPECT_FALSE(d.visible);
  EXPECT_FALSE(d.decorations);
  EXPECT_TRUE(d.always_on_top);
  EXPECT_TRUE(d.content_protected);
  EXPECT_TRUE(d.skip_taskbar);
  EXPECT_EQ(d.user_agent, "UA/1");
  EXPECT_FALSE(d.file_drop_enabled);
  EXPECT_TRUE(d.hidden_title);
  EXPECT_TRUE(d.accept_first_mouse);
}

TEST(WindowOptions, AbsentAndUnknownKeysKeepTheDefaults) {
  WindowDefinition d;
  ASSERT_EQ(read_window_options(Json{{"theme", "dark"}, {"tabbingIdentifier", 3}, {"width", 1150}}, d),
            std::nullopt);
  const WindowDefinition defaults;
  EXPECT_EQ(d.width, 1150.0);
  EXPECT_EQ(d.height, defaults.height);
  EXPECT_EQ(d.url, defaults.url);
  EXPECT_EQ(d.decorations, defaults.decorations);
  EXPECT_EQ(d.x, std::nullopt);
}

TEST(WindowOptions, NullClearsAnOptionalMember) {
  WindowDefinition d;
  d.x = 5;
  d.user_agent = "old";
  ASSERT_EQ(read_window_options(Json{{"x", nullptr}, {"userAgent", nullptr}}, d), std::nullopt);
  EXPECT_EQ(d.x, std::nullopt);
  EXPECT_EQ(d.user_agent, std::nullopt);
}

TEST(WindowOptions, WrongTypeNamesTheKeyAndChangesNothing) {
  const Json cases[] = {
      {{"width", "1150"}}, {{"height", true}},      {{"minWidth", "1"}},       {{"x", false}},
      {{"resizable", 1}},  {{"decorations", "no"}}, {{"visible", nullptr}},    {{"title", 5}},
      {{"url", 7}},        {{"userAgent", 1}},      {{"alwaysOnTop", "true"}}, {{"acceptFirstMouse", 0}},
  };
  for (const Json& options : cases) {
    const std::string key = options.begin().key();
    WindowDefinition d;
    d.title = "before";
    Json all = {{"title", "changed"}};
    all.update(options);
    const auto error = read_window_options(all, d);
    ASSERT_TRUE(error.has_value()) << options.dump();
    EXPECT_NE(error->find("\"" + key + "\""), std::string::npos) << *error;
    EXPECT_EQ(d.title, "before") << options.dump();
  }
}

TEST(WindowOptions, UrlMustBeAPathWithinThePageOrigin) {
  struct UrlCase {
    std::string url;
    bool accepted;
  };
  const UrlCase cases[] = {
      {"/", true},
      {"/upgrade", true},
      {"/checkOutReminder/checkOutDetails/7", true},
      {"/login?x=1#y", true},
      {"//evil.example/x", false},
      {"/\\evil.example", false},
      {"https://evil.example/", false},
      {"javascript:alert(1)", false},
      {"upgrade", false},
      {"", false},
  };
  for (const auto& c : cases) {
    WindowDefinition d;
    const auto error = read_window_options(Json{{"url", c.url}}, d);
    EXPECT_EQ(!error.has_value(), c.accepted) << c.url;
    if (c.accepted) {
      EXPECT_EQ(d.url, c.url);
    } else {
      EXPECT_EQ(d.url, "/") << c.url;
      EXPECT_NE(error->find("\"url\""), std::string::npos) << *error;
    }
  }
}

TEST(WindowOptions, OptionsMustBeAnObject) {
  WindowDefinition d;
  EXPECT_TRUE(read_window_options(Json::array({1}), d).has_value());
  EXPECT_TRUE(read_window_options(Json("x"), d).has_value());
  EXPECT_FALSE(read_window_options(Json(nullptr), d).has_value());
}

}  // namespace
}  // namespace kestrova
