/*
 * Tests read_window_options, which lays a page's JSON options over a base WindowDefinition and
 * returns either the merged definition or an error text. Keys are camelCase forms of the members.
 * Absent and unknown keys keep the base, and null clears optional members. A wrong type, an
 * out-of-range size or position, or a URL that is not a same-origin path fails, and the error
 * quotes the key's name.
 */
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
      {"closable", false},
      {"title", "Kestrova助手-新版本升级"},
      {"fullscreen", true},
      {"focus", false},
      {"transparent", true},
      {"maximized", true},
      {"visible", false},
      {"decorations", false},
      {"alwaysOnTop", true},
      {"skipTaskbar", true},
      {"userAgent", "UA/1"},
  };
  WindowDefinition base;
  // label is not a page key, so it has to come through unchanged from the base.
  base.label = "upgrade";
  const auto read = read_window_options(options, base);
  ASSERT_TRUE(read.has_value()) << read.error();
  const WindowDefinition& d = *read;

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
  EXPECT_FALSE(d.closable);
  EXPECT_EQ(d.title, "Kestrova助手-新版本升级");
  EXPECT_TRUE(d.fullscreen);
  EXPECT_FALSE(d.focus);
  EXPECT_TRUE(d.transparent);
  EXPECT_TRUE(d.maximized);
  EXPECT_FALSE(d.visible);
  EXPECT_FALSE(d.decorations);
  EXPECT_TRUE(d.always_on_top);
  EXPECT_TRUE(d.skip_taskbar);
  EXPECT_EQ(d.user_agent, "UA/1");
}

TEST(WindowOptions, AbsentAndUnknownKeysKeepTheDefaults) {
  const auto read = read_window_options(Json{{"theme", "dark"}, {"tabbingIdentifier", 3}, {"width", 1150}},
                                        WindowDefinition{});
  ASSERT_TRUE(read.has_value());
  const WindowDefinition& d = *read;
  const WindowDefinition defaults;
  EXPECT_EQ(d.width, 1150.0);
  EXPECT_EQ(d.height, defaults.height);
  EXPECT_EQ(d.url, defaults.url);
  EXPECT_EQ(d.decorations, defaults.decorations);
  // x has no default; it stays empty unless the options give one.
  EXPECT_EQ(d.x, std::nullopt);
}

TEST(WindowOptions, NullClearsAnOptionalMember) {
  WindowDefinition base;
  base.x = 5;
  base.user_agent = "old";
  const auto d = read_window_options(Json{{"x", nullptr}, {"userAgent", nullptr}}, base);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->x, std::nullopt);
  EXPECT_EQ(d->user_agent, std::nullopt);
}

TEST(WindowOptions, WrongTypeOrRangeNamesTheKey) {
  // null is refused for visible, though it clears x and userAgent.
  const Json cases[] = {
      {{"width", "1150"}},
      {{"height", true}},
      {{"minWidth", "1"}},
      {{"x", false}},
      {{"resizable", 1}},
      {{"decorations", "no"}},
      {{"visible", nullptr}},
      {{"title", 5}},
      {{"url", 7}},
      {{"userAgent", 1}},
      {{"alwaysOnTop", "true"}},
      {{"skipTaskbar", 0}},
      // Sizes and positions the window system cannot take (it works in 16-bit integers).
      {{"width", 1e9}},
      {{"width", 0}},
      {{"height", -660}},
      {{"height", 32768}},
      {{"x", 1e12}},
      {{"y", -32769}},
      {{"minWidth", -1}},
      {{"maxHeight", 1e308}},
  };
  for (const Json& options : cases) {
    const std::string key = options.begin().key();
    Json all = {{"title", "changed"}};
    // The bad key is laid over a valid title, so the error has to name the failing key rather than
    // the first key read.
    all.update(options);
    const auto read = read_window_options(all, WindowDefinition{});
    ASSERT_FALSE(read.has_value()) << options.dump();
    EXPECT_NE(read.error().find("\"" + key + "\""), std::string::npos) << read.error();
  }
}

TEST(WindowOptions, SizesAndPositionsAtTheEdgesOfTheRangePass) {
  // From the edge cases: positions take -32768 to 32767, width and height 1 to 32767, and minWidth
  // may be 0.
  const auto read = read_window_options(Json{{"width", 32767},
                                             {"height", 1},
                                             {"x", -32768},
                                             {"y", 32767},
                                             {"minWidth", 0},
                                             {"maxHeight", 32767}},
                                        WindowDefinition{});
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->width, 32767.0);
  EXPECT_EQ(read->x, -32768.0);
}

TEST(WindowOptions, UrlMustBeAPathWithinThePageOrigin) {
  struct UrlCase {
    std::string url;
    bool accepted;
  };
  // Only a path starting with a single slash passes. A second slash or a backslash after it could
  // be read as another host, and schemes, bare names and the empty string are refused.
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
    const auto read = read_window_options(Json{{"url", c.url}}, WindowDefinition{});
    EXPECT_EQ(read.has_value(), c.accepted) << c.url;
    if (c.accepted) {
      EXPECT_EQ(read->url, c.url);
    } else {
      EXPECT_NE(read.error().find("\"url\""), std::string::npos) << read.error();
    }
  }
}

TEST(WindowOptions, OptionsMustBeAnObject) {
  EXPECT_FALSE(read_window_options(Json::array({1}), WindowDefinition{}).has_value());
  EXPECT_FALSE(read_window_options(Json("x"), WindowDefinition{}).has_value());
  // null is accepted, while arrays and strings are not.
  EXPECT_TRUE(read_window_options(Json(nullptr), WindowDefinition{}).has_value());
}

}  // namespace
}  // namespace kestrova
