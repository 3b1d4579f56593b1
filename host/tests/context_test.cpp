/*
 * Checks the fixed configuration that build_context returns: the two start-up windows field by
 * field, the package details, the HTTP scope, the open rule, the module list and the decoded
 * icons. The last test checks that parse_semantic_version accepts exactly the well-formed versions
 * listed and prints each one back unchanged.
 */
#include "app/context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/icons.h"
#include "app/semantic_version.h"
#include "build_settings.h"

namespace kestrova {
namespace {

// The two windows that exist from the start, field by field.
WindowDefinition expected_login() {
  WindowDefinition w;
  w.label = "login";
  w.url = "/login";
  w.center = true;
  w.width = 430;
  w.height = 660;
  w.resizable = false;
  w.closable = true;
  w.title = "Kestrova助手-登录";
  w.fullscreen = false;
  w.focus = true;
  w.transparent = false;
  w.maximized = false;
  w.visible = true;
  w.decorations = false;
  w.always_on_top = false;
  w.skip_taskbar = false;
  return w;
}

// Built from the login window, so only the fields that differ are listed and every other field
// must match login's.
WindowDefinition expected_small() {
  WindowDefinition w = expected_login();
  w.label = "small";
  w.url = "/floating";
  w.center = false;
  w.x = 1500;
  w.y = 800;
  w.width = 164;
  w.height = 38;
  w.title = "Kestrova助手-浮窗";
  w.transparent = true;
  w.visible = false;
  w.always_on_top = true;
  w.skip_taskbar = true;
  return w;
}

// The macro turns each field name into text with #f so a failure names the field, and SCOPED_TRACE
// adds the window label.
void expect_same_window(const WindowDefinition& a, const WindowDefinition& e) {
  SCOPED_TRACE(e.label);
#define KESTROVA_EXPECT_FIELD(f) EXPECT_EQ(a.f, e.f) << #f
  KESTROVA_EXPECT_FIELD(label);
  KESTROVA_EXPECT_FIELD(url);
  KESTROVA_EXPECT_FIELD(user_agent);
  KESTROVA_EXPECT_FIELD(center);
  KESTROVA_EXPECT_FIELD(x);
  KESTROVA_EXPECT_FIELD(y);
  KESTROVA_EXPECT_FIELD(width);
  KESTROVA_EXPECT_FIELD(height);
  KESTROVA_EXPECT_FIELD(min_width);
  KESTROVA_EXPECT_FIELD(min_height);
  KESTROVA_EXPECT_FIELD(max_width);
  KESTROVA_EXPECT_FIELD(max_height);
  KESTROVA_EXPECT_FIELD(resizable);
  KESTROVA_EXPECT_FIELD(closable);
  KESTROVA_EXPECT_FIELD(title);
  KESTROVA_EXPECT_FIELD(fullscreen);
  KESTROVA_EXPECT_FIELD(focus);
  KESTROVA_EXPECT_FIELD(transparent);
  KESTROVA_EXPECT_FIELD(maximized);
  KESTROVA_EXPECT_FIELD(visible);
  KESTROVA_EXPECT_FIELD(decorations);
  KESTROVA_EXPECT_FIELD(always_on_top);
  KESTROVA_EXPECT_FIELD(skip_taskbar);
#undef KESTROVA_EXPECT_FIELD
}

TEST(Context, DefinesLoginThenSmallExactly) {
  const HostConfig config = build_context();
  ASSERT_EQ(config.windows.size(), 2u);
  expect_same_window(config.windows[0], expected_login());
  expect_same_window(config.windows[1], expected_small());
}

TEST(Context, PackageIdentifierScopeRuleAndModules) {
  const HostConfig config = build_context();
  EXPECT_EQ(config.package.product_name, "Kestrova助手");
  EXPECT_EQ(config.package.version, "1.0.3");
  EXPECT_EQ(config.package.authors, "you");
  EXPECT_EQ(config.package.description, "Kestrova助手");
  // Each of the two base addresses from the build settings is allowed together with every path
  // below it.
  EXPECT_EQ(config.http_scope, (std::vector<std::string>{std::string(build::lan_server) + "/*",
                                                         std::string(build::api_base) + "/*"}));
  EXPECT_EQ(config.open_rule, "^((mailto:\\w+)|(tel:\\w+)|(https?://\\w+)).+");
  EXPECT_EQ(config.modules, (std::vector<std::string>{"application", "event", "window", "os", "http",
                                                      "process", "shell", "notification"}));
  EXPECT_FALSE(config.assets);  // main links the embedded table
}

struct IconCase {
  const char* name;
  RgbaImage image;
  int size;
};

// Decoding faults (a wrong row filter, swapped channels, a row offset) show up as wrong pixels at
// these points of the bell-on-blue design.
TEST(Context, IconsAreDecodedRgbaOfTheRightSize) {
  const HostConfig config = build_context();
  for (const IconCase& c :
       {IconCase{"window", config.default_window_icon, 32}, IconCase{"tray", config.tray.icon, 44}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.image.width, c.size);
    ASSERT_EQ(c.image.height, c.size);
    ASSERT_EQ(c.image.pixels.size(), static_cast<std::size_t>(c.size * c.size * 4));
    // Pixels are row-major RGBA, so pixel (x, y) starts at byte (y * size + x) * 4. For the
    // 32-pixel icon, (4, 16) starts at byte 2064.
    const auto pixel = [&](int x, int y) {
      return c.image.pixels.subspan(static_cast<std::size_t>((y * c.size + x) * 4), 4);
    };
    EXPECT_EQ(pixel(0, 0)[3], 0) << "corners are transparent";
    EXPECT_EQ(pixel(c.size - 1, c.size - 1)[3], 0);
    // A point just inside the left edge at mid-height: (4, 16) for size 32 and (5, 22) for size
    // 44.
    const auto blue = pixel(c.size / 10 + 1, c.size / 2);
    EXPECT_LT(blue[0], 80);
    EXPECT_GT(blue[2], 200);
    EXPECT_EQ(blue[3], 255);
    // A point near the centre: (16, 14) for size 32 and (22, 19) for size 44.
    const auto white = pixel(c.size / 2, c.size * 9 / 20);
    EXPECT_GT(white[0], 240);
    EXPECT_GT(white[1], 240);
    EXPECT_GT(white[2], 240);
    EXPECT_EQ(white[3], 255);
  }
  // The raw tables hold 32 × 32 × 4 = 4096 and 44 × 44 × 4 = 7744 bytes.
  EXPECT_EQ(default_window_icon_rgba().size(), 4096u);
  EXPECT_EQ(tray_icon_rgba().size(), 7744u);
}

struct VersionCase {
  std::string text;
  bool valid;
};

TEST(SemanticVersion, AcceptsOnlyWellFormedVersions) {
  // The list refuses leading zeros, missing or extra parts, empty identifiers, a prefix, stray
  // spaces or signs, and a major number beyond the 64-bit unsigned range.
  const std::vector<VersionCase> cases{
      {"1.0.3", true},       {"0.0.0", true},     {"10.20.30", true},  {"1.2.3-alpha.1+build.5", true},
      {"1.2.3-0.a-b", true}, {"1.2.3+001", true}, {"1.0", false},      {"1.0.3.4", false},
      {"01.0.3", false},     {"1.00.3", false},   {"1..3", false},     {"", false},
      {"v1.0.3", false},     {"1.0.3-", false},   {"1.0.3-01", false}, {"1.0.3+", false},
      {"1.0.3-a..b", false}, {"1.0.3 ", false},   {"-1.0.3", false},   {"18446744073709551616.0.0", false},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_semantic_version(c.text);
    EXPECT_EQ(parsed.has_value(), c.valid) << '"' << c.text << '"';
    if (parsed) {
      // Valid text must print back exactly as given, so the parser may not normalise it.
      EXPECT_EQ(to_string(*parsed), c.text);
    }
  }
  const auto v = parse_semantic_version("1.0.3");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->major, 1u);
  EXPECT_EQ(v->minor, 0u);
  EXPECT_EQ(v->patch, 3u);
}

}  // namespace
}  // namespace kestrova
