// The generated perfect-hash table, checked on the fixture directory it was made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "asset_fixture_table.h"
#include "shell/assets/brotli_decode.h"

namespace kestrova {
namespace {

using testing::asset_fixture_dir;
using testing::fixture_file_bytes;

TEST(AssetTable, HoldsEveryFileUnderItsPathAndRoundTripsItsBytes) {
  std::set<std::string> on_disk;
  // Every regular file under the fixture folder, as a "/"-rooted path with forward slashes, the
  // form the table keys use.
  for (const auto& entry : std::filesystem::recursive_directory_iterator{asset_fixture_dir()}) {
    if (entry.is_regular_file()) {
      on_disk.insert("/" + entry.path().lexically_relative(asset_fixture_dir()).generic_string());
    }
  }
  ASSERT_FALSE(on_disk.empty());

  std::set<std::string> in_table;
  for (const EmbeddedAsset& asset : fixture_assets()) {
    const std::string path{asset.path};
    SCOPED_TRACE(path);
    in_table.insert(path);
    const auto found = find_fixture_asset(asset.path);
    ASSERT_TRUE(found.has_value());
    // Same address and size: the lookup returns the table's own stored bytes, not a copy.
    EXPECT_EQ(found->data(), asset.stored.data());
    EXPECT_EQ(found->size(), asset.stored.size());
    const auto decoded = brotli_decode(asset.stored);
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(*decoded, fixture_file_bytes(path));
  }
  // Equal sets: every file on disk is in the table, and the table holds nothing extra.
  EXPECT_EQ(in_table, on_disk);
  // Entries are kept in path order.
  EXPECT_TRUE(std::ranges::is_sorted(fixture_assets(), {}, &EmbeddedAsset::path));
}

TEST(AssetTable, MatchesOnlyTheExactPath) {
  using namespace std::string_view_literals;
  // Near misses differ by case, prefix, suffix, a trailing space, a leading "//" or an embedded
  // zero byte; the sv literals keep that zero inside the view.
  for (const std::string_view near_miss :
       {""sv, "/"sv, "index.html"sv, "//index.html"sv, "/index.htm"sv, "/index.htmlx"sv, "/Index.html"sv,
        "/INDEX.HTML"sv, "/index.html "sv, "/index.html\0"sv, "/index\0html"sv, "/assets/app.j"sv,
        "/assets/app.jsx"sv, "/assets/App.js"sv, "/\xE6\x96\x87\xE6\xA1\xA3.tx"sv, "/\xE6\x96\x87.txt"sv}) {
    SCOPED_TRACE(::testing::PrintToString(std::string{near_miss}));
    EXPECT_FALSE(find_fixture_asset(near_miss).has_value());
  }
  EXPECT_TRUE(find_fixture_asset("/index.html").has_value());
  EXPECT_TRUE(find_fixture_asset("/\xE6\x96\x87\xE6\xA1\xA3.txt").has_value());
  // Keys are matched as stored, so a literal "%" in a name is not decoded.
  EXPECT_TRUE(find_fixture_asset("/100%zz.txt").has_value());
}

}  // namespace
}  // namespace kestrova
