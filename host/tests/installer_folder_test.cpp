// Each upgrade's own folder below the installers' folder, and the clearing of earlier ones.
#include "platform/installer_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "support/temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

void age(const fs::path& path, std::chrono::hours by) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - by);
}

TEST(InstallerFolder, EachUpgradeGetsANewPrivateFolder) {
  TempDir root;
  const auto first = platform::new_upgrade_folder(root.path());
  const auto second = platform::new_upgrade_folder(root.path());
  ASSERT_TRUE(first.has_value()) << first.error();
  ASSERT_TRUE(second.has_value()) << second.error();
  EXPECT_NE(*first, *second);
  for (const auto& folder : {*first, *second}) {
    EXPECT_EQ(folder.parent_path(), root.path());
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
  EXPECT_FALSE(platform::new_upgrade_folder(root / "missing").has_value());
}

TEST(InstallerFolder, OnlyEarlierUpgradesFoldersOlderThanADayAreRemoved) {
  TempDir root;
  TempDir outside;
  // Made as earlier upgrades made them: one two days old with its installer, one of an hour.
  const auto old_one = platform::new_upgrade_folder(root.path());
  const auto recent = platform::new_upgrade_folder(root.path());
  ASSERT_TRUE(old_one && recent);
  write_file(*old_one / "setup.run", "old installer");
  age(*old_one, std::chrono::hours(48));
  age(*recent, std::chrono::hours(1));
  // Not ours, however old: other names, a file of an upgrade's name, a link to an old folder.
  fs::create_directory(root / "keep-me");
  fs::create_directory(root / "upgrade-too-long-a-name");
  write_file(root / "upgrade-filexx", "a file");
  write_file(root / "setup.run", "from an earlier version");
  fs::create_directory(outside / "target");
  write_file(outside / "target" / "precious", "kept");
  fs::create_directory_symlink(outside / "target", root / "upgrade-linkxx");
  for (const char* name : {"keep-me", "upgrade-too-long-a-name", "upgrade-filexx", "setup.run"}) {
    age(root / name, std::chrono::hours(72));
  }
  age(outside / "target", std::chrono::hours(72));

  const auto made = platform::new_upgrade_folder(root.path());
  ASSERT_TRUE(made.has_value()) << made.error();
  EXPECT_FALSE(fs::exists(*old_one));
  EXPECT_EQ(
      names_in(root.path()),
      (std::set<std::string>{recent->filename().string(), made->filename().string(), "keep-me",
                             "upgrade-too-long-a-name", "upgrade-filexx", "setup.run", "upgrade-linkxx"}));
  EXPECT_EQ(testing::read_file(outside / "target" / "precious"), "kept");
}

}  // namespace
}  // namespace kestrova
