#include "platform/start_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::expected<void, std::string> start(const fs::path& program) {
  const auto file = platform::SavedFile::open_existing(program);
  if (!file) return std::unexpected(file.error());
  return platform::start_detached_program(*file);
}

bool appears_within(const fs::path& path, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (fs::exists(path) && !read_file(path).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(StartProgram, StartsTheFileAsItselfWithoutWaitingAndNoArguments) {
  TempDir dir;
  const auto program = dir / "my setup $(touch pwned).run";
  // Waits for a go-ahead the test gives only after the start has returned (so a start that waited
  // for the program would record "no-go"), then records its arguments, folder and streams.
  write_file(program,
             "#!/bin/sh\ni=0\nwhile [ ! -e \"$0.go\" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n"
             "if [ -e \"$0.go\" ]; then go=go; else go=no-go; fi\n"
             "streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
             "{ echo \"$go args=$#\"; pwd; echo \"$streams\"; } > \"$0.tmp\"\n"
             "mv \"$0.tmp\" \"$0.ran\"\n");
  ASSERT_TRUE(start(program).has_value());
  write_file(program.string() + ".go", "");
  const fs::path record = program.string() + ".ran";
  ASSERT_TRUE(appears_within(record, std::chrono::seconds(60)));
  EXPECT_EQ(read_file(record), "go args=0\n" + dir.path().string() + "\n/dev/null\n/dev/null\n/dev/null\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  struct stat info {};
  ASSERT_EQ(::stat(program.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(StartProgram, AFileThatCannotRunIsAnError) {
  TempDir dir;
  const auto program = dir / "setup.run";
  write_file(program, "#!/nonexistent/interpreter\n");
  EXPECT_FALSE(start(program).has_value());
  EXPECT_FALSE(start(dir / "missing.run").has_value());
}

// What the name stands for right before the start decides: a file or a link put in the checked
// file's place is never started, and the checked one is not either (its name no longer leads to it).
TEST(StartProgram, ANameThatNoLongerHoldsTheCheckedFileIsNotStarted) {
  struct Swap {
    std::string name;
    std::function<void(const fs::path& program, const fs::path& other)> apply;
  };
  const std::vector<Swap> swaps = {
      {"renamed over", [](const fs::path& program, const fs::path& other) { fs::rename(other, program); }},
      {"a link",
       [](const fs::path& program, const fs::path& other) {
         fs::remove(program);
         fs::create_symlink(other, program);
       }},
      {"deleted", [](const fs::path& program, const fs::path&) { fs::remove(program); }},
  };
  for (const auto& swap : swaps) {
    TempDir dir;
    const auto program = dir / "setup.run";
    const auto other = dir / "other.run";
    write_file(program, "#!/bin/sh\necho checked > \"$0.checked\"\n");
    write_file(other, "#!/bin/sh\necho other > '" + (dir / "other-ran").string() + "'\n");
    ::chmod(other.c_str(), 0700);
    const auto checked = platform::SavedFile::open_existing(program);
    ASSERT_TRUE(checked.has_value()) << swap.name;
    swap.apply(program, other);
    EXPECT_FALSE(platform::start_detached_program(*checked).has_value()) << swap.name;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(dir / "other-ran")) << swap.name;
  }
}

}  // namespace
}  // namespace kestrova
