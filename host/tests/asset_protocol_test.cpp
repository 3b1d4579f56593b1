/*
 * Drives serve_asset through the fixture table and checks both the body, against the original file
 * on disk, and the MIME type. ServeAsset is parameterized by ServeCase, and its three suites cover
 * routing and fallbacks, percent-decoding of the request, and types taken from file contents.
 * fixture_lookup adapts find_fixture_asset to the AssetLookup that serve_asset takes. lookup_with
 * lays replaced stored values over that lookup, showing that an entry which does not decompress
 * counts as absent, down to no response when the page shell itself fails.
 */
#include "shell/assets/asset_protocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "asset_fixture_table.h"

namespace kestrova {
namespace {

using testing::fixture_file_bytes;

// Hands back the stored, compressed bytes; the body checks below show that serve_asset returns
// them decoded.
AssetLookup fixture_lookup() {
  return [](std::string_view path) { return find_fixture_asset(path); };
}

struct ServeCase {
  std::string request;
  std::string served_file;  // fixture file whose bytes must come back
  std::string mime;
};

// Lets gtest print a failing parameter as request, file and type.
void PrintTo(const ServeCase& c, std::ostream* out) {
  *out << '"' << c.request << "\" -> " << c.served_file << ", " << c.mime;
}

class ServeAsset : public ::testing::TestWithParam<ServeCase> {};

TEST_P(ServeAsset, AnswersWithTheExpectedFileAndType) {
  const ServeCase& c = GetParam();
  const auto response = serve_asset(c.request, fixture_lookup());
  ASSERT_TRUE(response.has_value());
  const std::vector<std::uint8_t> expected = fixture_file_bytes(c.served_file);
  // Guards against an unreadable fixture file, whose empty read could otherwise match an empty
  // body.
  ASSERT_FALSE(expected.empty()) << "fixture file missing: " << c.served_file;
  EXPECT_EQ(response->body, expected);
  EXPECT_EQ(response->mime, c.mime);
}

// The empty request and "/?tab=2" both reduce to the root and get the shell. "/about" finds
// "/about.html" and "/docs" finds "/docs/index.html", while "/assets" has neither and falls back
// to the shell.
INSTANTIATE_TEST_SUITE_P(
    Routes, ServeAsset,
    ::testing::Values(
        // Page routes name no asset and get the page shell.
        ServeCase{"/login", "/index.html", "text/html"}, ServeCase{"/floating", "/index.html", "text/html"},
        ServeCase{"/upgrade", "/index.html", "text/html"}, ServeCase{"/", "/index.html", "text/html"},
        ServeCase{"", "/index.html", "text/html"}, ServeCase{"/set", "/index.html", "text/html"},
        ServeCase{"/pendingProcessing", "/index.html", "text/html"},
        ServeCase{"/checkOutReminder/checkOutDetails/7", "/index.html", "text/html"},
        ServeCase{"/?tab=2", "/index.html", "text/html"},
        // The ".html" and "/index.html" fallbacks.
        ServeCase{"/index", "/index.html", "text/html"}, ServeCase{"/about", "/about.html", "text/html"},
        ServeCase{"/docs", "/docs/index.html", "text/html"},
        ServeCase{"/docs/", "/docs/index.html", "text/html"},
        // Query and fragment are not part of the path; only one trailing "/" is dropped.
        ServeCase{"/assets/app.js?v=1#x", "/assets/app.js", "text/javascript"},
        ServeCase{"/assets/app.js#x?v=1", "/assets/app.js", "text/javascript"},
        ServeCase{"/assets/app.js/", "/assets/app.js", "text/javascript"},
        ServeCase{"/assets/app.js//", "/index.html", "text/html"},
        ServeCase{"/assets/", "/index.html", "text/html"}, ServeCase{"/assets", "/index.html", "text/html"},
        // The type follows the requested path, also when the page shell answers it.
        ServeCase{"/missing.css", "/index.html", "text/css"},
        ServeCase{"/index.html", "/index.html", "text/html"},
        ServeCase{"/assets/index-0a1b2c3d.css", "/assets/index-0a1b2c3d.css", "text/css"},
        ServeCase{"/notes.txt", "/notes.txt", "text/plain"},
        ServeCase{"/assets/long-5e6f7a8b.txt", "/assets/long-5e6f7a8b.txt", "text/plain"}));

// Decoding runs before the lookup, so "%2F" becomes a real slash and matches.
// "/..%2F..%2Findex.html" decodes to a path with ".." segments that is no table key, so it gets
// the shell.
INSTANTIATE_TEST_SUITE_P(
    PercentDecoding, ServeAsset,
    ::testing::Values(ServeCase{"/assets/%61pp.js", "/assets/app.js", "text/javascript"},
                      ServeCase{"/assets%2Fapp.js", "/assets/app.js", "text/javascript"},
                      ServeCase{"/%E6%96%87%E6%A1%A3.txt", "/\xE6\x96\x87\xE6\xA1\xA3.txt", "text/plain"},
                      // Invalid UTF-8 becomes U+FFFD before the lookup.
                      ServeCase{"/bad-%FF.txt", "/bad-\xEF\xBF\xBD.txt", "text/plain"},
                      ServeCase{"/bad-%E6%96.txt", "/bad-\xEF\xBF\xBD.txt", "text/plain"},
                      ServeCase{"/bad-\xC3.txt", "/bad-\xEF\xBF\xBD.txt", "text/plain"},
                      // Malformed escapes stay as they are.
                      ServeCase{"/100%zz.txt", "/100%zz.txt", "text/plain"},
                      ServeCase{"/rate%.txt", "/rate%.txt", "text/plain"},
                      // Nothing matches: the page shell, whatever the bytes were.
                      ServeCase{"/%", "/index.html", "text/html"},
                      ServeCase{"/%4", "/index.html", "text/html"},
                      ServeCase{"/%00", "/index.html", "text/html"},
                      ServeCase{"/%FF%FE%FD", "/index.html", "text/html"},
                      ServeCase{"/%C0%AF..%C0%AF..%2Fetc", "/index.html", "text/html"},
                      ServeCase{"/..%2F..%2Findex.html", "/index.html", "text/html"}));

// Here the type comes from the bytes: each ".mp3" file is expected as audio/mpeg, audio/m4a or
// video/mp4 by its contents, not by its name.
INSTANTIATE_TEST_SUITE_P(ContentSignatures, ServeAsset,
                         ::testing::Values(ServeCase{"/assets/logo-11223344.png", "/assets/logo-11223344.png",
                                                     "image/png"},
                                           ServeCase{"/beep/message.mp3", "/beep/message.mp3", "audio/mpeg"},
                                           ServeCase{"/beep/voice.mp3", "/beep/voice.mp3", "audio/m4a"},
                                           ServeCase{"/beep/prompt.m4a", "/beep/prompt.m4a", "audio/m4a"},
                                           ServeCase{"/beep/clip.mp3", "/beep/clip.mp3", "video/mp4"},
                                           // Starts with a PNG signature, but ".svg" is never sniffed.
                                           ServeCase{"/disguised.svg", "/disguised.svg", "image/svg+xml"}));

// A lookup over the fixture in which some stored values are replaced.
AssetLookup lookup_with(std::map<std::string, std::vector<std::uint8_t>, std::less<>> replaced) {
  // The map is moved into the lambda, so the returned spans point into vectors the lookup owns and
  // stay valid while it lives. std::less<> lets find take the string_view without building a
  // string.
  return [replaced =
              std::move(replaced)](std::string_view path) -> std::optional<std::span<const std::uint8_t>> {
    if (const auto it = replaced.find(path); it != replaced.end())
      return std::span<const std::uint8_t>{it->second};
    // Paths not replaced fall through to the real table.
    return find_fixture_asset(path);
  };
}

// A copy of the stored, compressed value; empty when the table has no such path.
std::vector<std::uint8_t> stored_bytes(std::string_view path) {
  const auto stored = find_fixture_asset(path);
  if (!stored) return {};
  return {stored->begin(), stored->end()};
}

TEST(ServeAssetStoredValue, ValueThatDoesNotDecompressCountsAsAbsent) {
  std::vector<std::uint8_t> truncated = stored_bytes("/assets/long-5e6f7a8b.txt");
  // More than four bytes, so half of it is a real but cut stream.
  ASSERT_GT(truncated.size(), 4u);
  truncated.resize(truncated.size() / 2);
  // A valid stream followed by a zero byte, stored under "/docs/index.html" below.
  std::vector<std::uint8_t> trailing = stored_bytes("/about.html");
  trailing.push_back(0);

  const std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'b', 'r', 'o', 't', 'l', 'i', 0xFF, 0xFF};
  const AssetLookup lookup = lookup_with(
      {{"/about.html", garbage}, {"/docs/index.html", trailing}, {"/assets/long-5e6f7a8b.txt", truncated}});
  const std::vector<std::uint8_t> shell = fixture_file_bytes("/index.html");

  struct Case {
    std::string request;
    std::string served_file;
  };
  // Each broken entry falls back to the shell: "/about" because "/about.html" is garbage, "/docs"
  // because its index has trailing bytes, and the long text because it is cut. "/index" and
  // "/notes.txt" are untouched and still served.
  for (const Case& c : {Case{"/about", "/index.html"}, Case{"/docs", "/index.html"},
                        Case{"/assets/long-5e6f7a8b.txt", "/index.html"}, Case{"/index", "/index.html"},
                        Case{"/notes.txt", "/notes.txt"}}) {
    SCOPED_TRACE(c.request);
    const auto response = serve_asset(c.request, lookup);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->body, fixture_file_bytes(c.served_file));
  }
}

TEST(ServeAssetStoredValue, NothingWhenEvenThePageShellCannotBeServed) {
  const std::vector<std::uint8_t> garbage{0xFF, 0xFF, 0xFF, 0xFF};
  const AssetLookup broken_shell = lookup_with({{"/index.html", garbage}});
  // A page route has only the shell to fall back on, so a broken shell means no response, while a
  // direct asset is still served.
  EXPECT_FALSE(serve_asset("/login", broken_shell).has_value());
  EXPECT_TRUE(serve_asset("/notes.txt", broken_shell).has_value());

  const AssetLookup empty_table = [](std::string_view) -> std::optional<std::span<const std::uint8_t>> {
    return std::nullopt;
  };
  // An empty table and an empty AssetLookup both give no response.
  EXPECT_FALSE(serve_asset("/", empty_table).has_value());
  EXPECT_FALSE(serve_asset("/", AssetLookup{}).has_value());
}

}  // namespace
}  // namespace kestrova
