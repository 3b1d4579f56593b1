#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/upgrade/buffered_writer.h"
#include "platform/output_file.h"
#include "support/temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

TEST(OutputFile, ReplacesAnExistingFileWithANewPrivateOne) {
  TempDir dir;
  const auto path = dir / "setup.run";
  write_file(path, "old installer, longer than the new one");
  auto file = platform::OutputFile::create_replacing(path);
  ASSERT_TRUE(file.has_value()) << file.error();
  ASSERT_EQ(file->write_some(std::span<const char>("new", 3)).value(), 3u);
  ASSERT_TRUE(file->close().has_value());
  EXPECT_EQ(read_file(path), "new");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(OutputFile, NeverWritesThroughAPlantedLink) {
  TempDir dir;
  const auto victim = dir / "victim.txt";
  write_file(victim, "keep me");
  const auto path = dir / "setup.run";
  fs::create_symlink(victim, path);
  auto file = platform::OutputFile::create_replacing(path);
  ASSERT_TRUE(file.has_value()) << file.error();
  ASSERT_TRUE(file->write_some(std::span<const char>("installer", 9)).has_value());
  ASSERT_TRUE(file->close().has_value());
  EXPECT_EQ(read_file(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(read_file(path), "installer");
}

TEST(OutputFile, AFolderOfThatNameIsAFailure) {
  TempDir dir;
  fs::create_directory(dir / "setup.run");
  EXPECT_FALSE(platform::OutputFile::create_replacing(dir / "setup.run").has_value());
  EXPECT_TRUE(fs::is_directory(dir / "setup.run"));
}

TEST(BufferedWriter, CollectsUpTo8192BytesAndSendsLargeChunksStraightThrough) {
  TempDir dir;
  const auto path = dir / "out.bin";
  upgrade::BufferedWriter writer(platform::OutputFile::create_replacing(path).value());
  const auto on_disk = [&] { return fs::file_size(path); };
  const auto write = [&](std::size_t n, char c) {
    const std::string bytes(n, c);
    ASSERT_TRUE(writer.write(bytes).has_value());
  };
  write(100, 'a');
  EXPECT_EQ(on_disk(), 0u);  // collected
  write(8092, 'b');
  EXPECT_EQ(on_disk(), 0u);  // exactly fills the buffer
  write(1, 'c');
  EXPECT_EQ(on_disk(), 8192u);  // did not fit: the buffer went out first, the byte waits
  write(9000, 'd');
  EXPECT_EQ(on_disk(), 8192u + 1 + 9000);  // the byte, then the large chunk directly
  write(10, 'e');
  EXPECT_EQ(on_disk(), 17193u);
  ASSERT_TRUE(writer.flush_and_close().has_value());
  const std::string content = read_file(path);
  ASSERT_EQ(content.size(), 17203u);
  EXPECT_EQ(content, std::string(100, 'a') + std::string(8092, 'b') + "c" + std::string(9000, 'd') +
                         std::string(10, 'e'));
}

}  // namespace
}  // namespace kestrova
