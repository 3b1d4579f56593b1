#include "platform/downloads_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Sets HOME, XDG_CONFIG_HOME and XDG_DOWNLOAD_DIR for one test and puts them back after.
class DownloadsDir : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DOWNLOAD_DIR"}) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(name);
    }
    setenv("HOME", dir_.path().c_str(), 1);
    fs::create_directories(dir_ / ".config");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void user_dirs(const std::string& text) const { testing::write_file(dir_ / ".config" / "user-dirs.dirs", text); }

  testing::TempDir dir_;
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(DownloadsDir, UserDirsEntryRelativeToHome) {
  fs::create_directories(dir_ / "下载");
  fs::create_directories(dir_ / "Downloads");
  user_dirs("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n");
  EXPECT_EQ(platform::downloads_dir().value(), dir_ / "下载");
}

TEST_F(DownloadsDir, UserDirsEntryAbsoluteWithEscapes) {
  const auto folder = dir_ / "my \"dl\"";
  fs::create_directories(folder);
  user_dirs("XDG_DOWNLOAD_DIR=\"" + (dir_.path() / "my \\\"dl\\\"").string() + "\"\n");
  EXPECT_EQ(platform::downloads_dir().value(), folder);
}

TEST_F(DownloadsDir, EnvironmentComesFirst) {
  fs::create_directories(dir_ / "env-dl");
  fs::create_directories(dir_ / "Downloads");
  setenv("XDG_DOWNLOAD_DIR", (dir_ / "env-dl").c_str(), 1);
  EXPECT_EQ(platform::downloads_dir().value(), dir_ / "env-dl");
}

TEST_F(DownloadsDir, AMissingConfiguredFolderFallsBackToHomeDownloads) {
  user_dirs("XDG_DOWNLOAD_DIR=\"$HOME/gone\"\n");
  fs::create_directories(dir_ / "Downloads");
  EXPECT_EQ(platform::downloads_dir().value(), dir_ / "Downloads");
}

TEST_F(DownloadsDir, NoFolderAtAllIsAnError) {
  user_dirs("XDG_DOWNLOAD_DIR=\"$HOME/gone\"\n");
  EXPECT_FALSE(platform::downloads_dir().has_value());
}

}  // namespace
}  // namespace kestrova
