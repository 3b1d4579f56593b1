/*
 * Checks where the platform layer puts the app's data and cache folders under the XDG environment
 * rules, and that ensuring them on disk leaves private folders. Environment sets or unsets
 * variables for one scope and restores the earlier values when destroyed, so each case starts from
 * exactly the variables it names. The on-disk tests run in the TempDataHome fixture and use its
 * root_, current_ and app_dir().
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_data_dir.h"
#include "temp_data_home.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullopt, unsets) environment variables for one scope.
class Environment {
 public:
  // The old value is saved before the variable changes, so the destructor can put back exactly
  // what was there, absence included.
  explicit Environment(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  // Copies or moves would let two objects restore the same variables.
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  Environment(Environment&&) = delete;
  Environment& operator=(Environment&&) = delete;
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

fs::path password_home() {
  const passwd* entry = getpwuid(getuid());
  // An empty path when the lookup finds no entry or the entry has no home folder.
  return entry && entry->pw_dir ? fs::path(entry->pw_dir) : fs::path();
}

unsigned mode_of(const fs::path& path) {
  struct stat info {};
  // EXPECT, not ASSERT: a failed stat is reported with its path, and the zeroed info then gives
  // mode 0.
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  // Keeps only the permission bits, so a private folder reads as 0700 whatever its file-type bits.
  return info.st_mode & 0777;
}

TEST(AppFolders, FollowTheXdgRulesWithOneAnswerForEveryone) {
  struct Case {
    std::optional<std::string> xdg_data, xdg_cache, home;
    fs::path data, cache;
  };
  const std::string id(platform::app_identifier);
  // An empty variable counts as unset, and a relative HOME is dropped just like a missing one.
  const std::vector<Case> cases = {
      {"/x/data", "/x/cache", "/h", fs::path("/x/data") / id, fs::path("/x/cache") / id},
      // Relative base folders are ignored, as the XDG rules ask (GLib would have used them).
      {"rel/data", "rel/cache", "/h", fs::path("/h/.local/share") / id, fs::path("/h/.cache") / id},
      {std::nullopt, std::nullopt, "/h", fs::path("/h/.local/share") / id, fs::path("/h/.cache") / id},
      {"", "", "/h", fs::path("/h/.local/share") / id, fs::path("/h/.cache") / id},
      // Without HOME the password database names the home folder.
      {std::nullopt, std::nullopt, std::nullopt, password_home() / ".local/share" / id,
       password_home() / ".cache" / id},
      {std::nullopt, std::nullopt, "relative", password_home() / ".local/share" / id,
       password_home() / ".cache" / id},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so each case's variables are restored before the next case sets
    // its own.
    const Environment env({{"XDG_DATA_HOME", c.xdg_data}, {"XDG_CACHE_HOME", c.xdg_cache}, {"HOME", c.home}});
    SCOPED_TRACE(c.xdg_data.value_or("(unset)") + " " + c.home.value_or("(unset)"));
    ASSERT_TRUE(platform::app_data_dir().has_value());
    EXPECT_EQ(platform::app_data_dir().value(), c.data);
    EXPECT_EQ(platform::app_cache_dir().value(), c.cache);
  }
}

class AppFoldersOnDisk : public testing::TempDataHome {};

TEST_F(AppFoldersOnDisk, AreMadePrivateAndNarrowedWhenFoundOpen) {
  // Points the cache base into the temporary root so the cache folder is made there.
  const Environment env({{"XDG_CACHE_HOME", (root_ / "cache").string()}});
  const auto data = platform::ensure_app_data_dir();
  const auto cache = platform::ensure_app_cache_dir();
  ASSERT_TRUE(data.has_value()) << data.error();
  ASSERT_TRUE(cache.has_value()) << cache.error();
  EXPECT_EQ(*data, app_dir());
  EXPECT_EQ(mode_of(*data), 0700U);
  EXPECT_EQ(mode_of(*cache), 0700U);

  // A folder an earlier version left open (0755) is narrowed; what is in it stays.
  ASSERT_EQ(chmod(data->c_str(), 0755), 0);
  const fs::path kept = *data / "localstorage";
  fs::create_directory(kept);
  // A second ensure on an existing folder must succeed and change only its mode.
  ASSERT_TRUE(platform::ensure_app_data_dir().has_value());
  EXPECT_EQ(mode_of(*data), 0700U);
  EXPECT_TRUE(fs::is_directory(kept));
}

TEST_F(AppFoldersOnDisk, AFileInThePlaceOfTheFolderIsAClearError) {
  fs::create_directories(current_);
  { std::ofstream(app_dir()) << "not a folder"; }
  const auto data = platform::ensure_app_data_dir();
  ASSERT_FALSE(data.has_value());
  EXPECT_NE(data.error().find("not a folder"), std::string::npos) << data.error();
}

}  // namespace
}  // namespace kestrova
