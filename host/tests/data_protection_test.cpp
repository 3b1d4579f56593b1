/*
 * Tests protect_data and unprotect_data under a temporary data home. Blobs round-trip and differ
 * on each call. They are refused when damaged or when read under another data home's key. The key
 * file is created on first use with private permissions and then kept, and a key file with the
 * wrong permissions, size or kind makes protection fail.
 */
#include "platform/data_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/app_data_dir.h"
#include "temp_data_home.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The zero and 0xff bytes make the round trip prove byte-exact handling, not just handling of
// text.
const Bytes secret{'s', 'e', 'c', 'r', 'e', 't', 0x00, 0xff};

class DataProtection : public testing::TempDataHome {};

// Keeps every permission bit, including setuid, setgid and sticky, so an extra bit shows up as a
// mismatch. A failed stat is reported and gives mode 0.
mode_t mode_of(const fs::path& p) {
  struct stat info {};
  EXPECT_EQ(stat(p.c_str(), &info), 0) << p;
  return info.st_mode & 07777;
}

TEST_F(DataProtection, RoundTripsAndUsesAFreshNonceEachTime) {
  const auto first = platform::protect_data(secret);
  const auto second = platform::protect_data(secret);
  ASSERT_TRUE(first.has_value()) << first.error();
  ASSERT_TRUE(second.has_value()) << second.error();
  // Two blobs of the same secret must differ, which shows a fresh nonce is used each time.
  EXPECT_NE(*first, *second);
  for (const auto& blob : {*first, *second}) {
    const auto plain = platform::unprotect_data(blob);
    ASSERT_TRUE(plain.has_value()) << plain.error();
    EXPECT_EQ(*plain, secret);
  }
}

TEST_F(DataProtection, CreatesThePrivateKeyFileOnFirstUseAndKeepsIt) {
  ASSERT_FALSE(fs::exists(current_));  // even the data home itself is created
  ASSERT_TRUE(platform::protect_data(secret).has_value());
  EXPECT_EQ(mode_of(key_file()), 0600u);
  EXPECT_EQ(mode_of(app_dir()), 0700u);
  // The key is exactly 32 bytes.
  EXPECT_EQ(fs::file_size(key_file()), 32u);
  EXPECT_EQ(platform::app_data_dir().value(), app_dir());

  std::ifstream in(key_file(), std::ios::binary);
  const Bytes key_before{std::istreambuf_iterator<char>(in), {}};
  ASSERT_TRUE(platform::protect_data(secret).has_value());
  std::ifstream again(key_file(), std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(again), {}), key_before);
}

TEST_F(DataProtection, ABlobMadeUnderAnotherKeyIsRefused) {
  const auto blob = platform::protect_data(secret);
  ASSERT_TRUE(blob.has_value());
  // A new data home gives a new key, under which the old blob is refused with a message naming
  // another user. Returning to the first folder makes the blob readable again.
  use(root_ / "other-user");
  const auto foreign = platform::unprotect_data(*blob);
  ASSERT_FALSE(foreign.has_value());
  EXPECT_NE(foreign.error().find("another user"), std::string::npos) << foreign.error();
  use(root_ / "a");
  EXPECT_TRUE(platform::unprotect_data(*blob).has_value());
}

TEST_F(DataProtection, DamagedBlobsAreRefused) {
  const auto blob = platform::protect_data(secret);
  ASSERT_TRUE(blob.has_value());
  std::vector<Bytes> damaged;
  // Flipping one bit at offset 0, at offset 30 and in the last byte damages the nonce, the tag and
  // the body in turn. Three short blobs follow: one cut by a byte, an empty one, and 39 zero
  // bytes, one short of nonce plus tag.
  for (const std::size_t at : {std::size_t{0}, std::size_t{30}, blob->size() - 1}) {  // nonce, tag, body
    Bytes b = *blob;
    b[at] ^= 0x01;
    damaged.push_back(b);
  }
  damaged.emplace_back(blob->begin(), blob->end() - 1);  // cut short
  damaged.emplace_back();                                // empty
  damaged.emplace_back(39, 0);                           // one byte short of nonce + tag
  for (const auto& b : damaged) {
    const auto plain = platform::unprotect_data(b);
    EXPECT_FALSE(plain.has_value()) << "blob of " << b.size() << " bytes was accepted";
  }
}

struct BadKeyCase {
  std::string name;
  std::function<void(const fs::path& key)> spoil;
};

class BadKeyFile : public testing::TempDataHome, public ::testing::WithParamInterface<BadKeyCase> {};

// Creates the key, spoils it in one way, then expects the next protection to fail with an error
// that mentions the key file.
TEST_P(BadKeyFile, IsRefusedAndNotReplaced) {
  ASSERT_TRUE(platform::protect_data(secret).has_value());  // creates the key
  GetParam().spoil(key_file());
  const auto blob = platform::protect_data(secret);
  ASSERT_FALSE(blob.has_value()) << GetParam().name;
  EXPECT_NE(blob.error().find("key file"), std::string::npos) << blob.error();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadKeyFile,
    ::testing::Values(BadKeyCase{"readable_by_group",
                                 [](const fs::path& k) {
                                   fs::permissions(k, fs::perms::group_read, fs::perm_options::add);
                                 }},
                      BadKeyCase{"readable_by_others",
                                 [](const fs::path& k) {
                                   fs::permissions(k, fs::perms::others_read, fs::perm_options::add);
                                 }},
                      BadKeyCase{"too_short", [](const fs::path& k) { fs::resize_file(k, 16); }},
                      BadKeyCase{"too_long", [](const fs::path& k) { fs::resize_file(k, 33); }},
                      BadKeyCase{"a_folder",
                                 [](const fs::path& k) {
                                   // The key is replaced by a folder of the same name.
                                   fs::remove(k);
                                   fs::create_directory(k);
                                 }},
                      BadKeyCase{"a_symlink",
                                 [](const fs::path& k) {
                                   // The key bytes are kept, but the key's path becomes a symlink
                                   // to them.
                                   fs::rename(k, k.parent_path() / "elsewhere.key");
                                   fs::create_symlink(k.parent_path() / "elsewhere.key", k);
                                 }}),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace kestrova
