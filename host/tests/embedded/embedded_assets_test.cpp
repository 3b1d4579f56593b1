// The front end as it is compiled into the host.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>

#include "app/embedded_assets.h"
#include "shell/assets/asset_protocol.h"
#include "shell/assets/brotli_decode.h"

namespace kestrova {
namespace {

// Wraps find_embedded_asset as an AssetLookup so serve_asset reads the table compiled into the
// host, not a test table.
AssetLookup real_table() {
  return [](std::string_view path) { return find_embedded_asset(path); };
}

TEST(EmbeddedAssets, PageShellIsThereAndServedForRoutes) {
  // The shell is stored brotli-compressed, so it is decoded before checking for the root mount
  // point.
  const auto stored = find_embedded_asset("/index.html");
  ASSERT_TRUE(stored.has_value());
  const auto shell = brotli_decode(*stored);
  ASSERT_TRUE(shell.has_value()) << shell.error();
  const std::string text{shell->begin(), shell->end()};
  EXPECT_NE(text.find("<div id=\"root\">"), std::string::npos);

  // Each of these routes, including the bare "/assets/" folder, must come back as the decoded
  // shell with text/html. This shows serve_asset falls back to the shell and serves bodies
  // decompressed.
  for (const char* route : {"/", "/floating", "/upgrade", "/pendingProcessing", "/assets/"}) {
    SCOPED_TRACE(route);
    const auto response = serve_asset(route, real_table());
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->body, *shell);
    EXPECT_EQ(response->mime, "text/html");
  }
}

// The login window has a document of its own, with the login form already drawn into it.
TEST(EmbeddedAssets, LoginDocumentIsServedForItsRouteWithTheFormDrawnIn) {
  const auto response = serve_asset("/login", real_table());
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->mime, "text/html");
  const std::string text{response->body.begin(), response->body.end()};
  // The form markup sits inside the root div in the stored document, and login_submit must appear
  // in it.
  EXPECT_NE(text.find("<div id=\"root\"><div data-page=\"Login\""), std::string::npos);
  EXPECT_NE(text.find("login_submit"), std::string::npos);
  const auto shell = brotli_decode(*find_embedded_asset("/index.html"));
  ASSERT_TRUE(shell.has_value());
  // The login body must differ from the shell, so "/login" is not taken by the shell fallback.
  EXPECT_NE(response->body, *shell);
}

TEST(EmbeddedAssets, EveryEntryIsFoundAndDecompresses) {
  ASSERT_FALSE(embedded_assets().empty());
  for (const EmbeddedAsset& asset : embedded_assets()) {
    SCOPED_TRACE(std::string{asset.path});
    ASSERT_TRUE(asset.path.starts_with("/"));
    const auto found = find_embedded_asset(asset.path);
    ASSERT_TRUE(found.has_value());
    // Pointer equality: the lookup must return a view of the stored bytes themselves, not a copy.
    EXPECT_EQ(found->data(), asset.stored.data());
    const auto decoded = brotli_decode(asset.stored);
    EXPECT_TRUE(decoded.has_value()) << decoded.error();
  }
}

TEST(EmbeddedAssets, BundledFilesHaveHashedNamesAndTheirTypes) {
  // stem, "-", eight lower-case hex digits of the content hash, extension
  const std::regex hashed_name{R"(^/assets/[^/]+-[0-9a-f]{8}\.[a-z0-9]+$)"};
  // These counters make the test fail if the bundle holds no script or no stylesheet, rather than
  // passing because the loop found nothing to check.
  int scripts = 0;
  int stylesheets = 0;
  for (const EmbeddedAsset& asset : embedded_assets()) {
    const std::string path{asset.path};
    if (!path.starts_with("/assets/")) continue;
    SCOPED_TRACE(path);
    EXPECT_TRUE(std::regex_match(path, hashed_name));
    const auto response = serve_asset(path, real_table());
    ASSERT_TRUE(response.has_value());
    if (path.ends_with(".js")) {
      ++scripts;
      EXPECT_EQ(response->mime, "text/javascript");
    } else if (path.ends_with(".css")) {
      ++stylesheets;
      EXPECT_EQ(response->mime, "text/css");
    } else if (path.ends_with(".png")) {
      EXPECT_EQ(response->mime, "image/png");
    }
    const auto decoded = brotli_decode(asset.stored);
    ASSERT_TRUE(decoded.has_value());
    // The served body must equal the decoded stored bytes, so each bundled file is sent
    // decompressed.
    EXPECT_EQ(response->body, *decoded);
  }
  EXPECT_GT(scripts, 0);
  EXPECT_GT(stylesheets, 0);
}

TEST(EmbeddedAssets, AlertSoundsAreTypedByTheirContent) {
  struct Case {
    const char* path;
    const char* mime;
  };
  // voice.mp3 is MPEG-4 despite its name; its content decides.
  for (const Case& c : {Case{"/beep/message.mp3", "audio/mpeg"}, Case{"/beep/voice.mp3", "video/mp4"},
                        Case{"/beep/prompt.m4a", "audio/m4a"}}) {
    SCOPED_TRACE(c.path);
    // Asserting presence first means a missing sound fails here, not as a confusing type mismatch.
    ASSERT_TRUE(find_embedded_asset(c.path).has_value());
    const auto response = serve_asset(c.path, real_table());
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->mime, c.mime);
  }
}

}  // namespace
}  // namespace kestrova
