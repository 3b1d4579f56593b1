#pragma once
// Points XDG_DATA_HOME at a fresh temporary folder for the life of a test, so key files and web
// storage land there and not in the user's home.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace kestrova::testing {

class TempDataHome : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-data-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    use(root_ / "a");
  }
  void TearDown() override {
    if (saved_) {
      setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  // Switches to another data home below the temporary root (another user's key, in effect).
  void use(const std::filesystem::path& data_home) {
    current_ = data_home;
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
  }
  [[nodiscard]] std::filesystem::path app_dir() const { return current_ / "com.qv.quorvel.reception"; }
  [[nodiscard]] std::filesystem::path key_file() const { return app_dir() / "token.key"; }

  std::filesystem::path root_;
  std::filesystem::path current_;

 private:
  std::optional<std::string> saved_;
};

}  // namespace kestrova::testing
