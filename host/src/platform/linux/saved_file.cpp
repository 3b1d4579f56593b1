#include "platform/saved_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/output_file.h"

namespace kestrova::platform {

SavedFile::SavedFile(int fd, FileIdentity identity, std::filesystem::path path)
    : fd_(fd), identity_(identity), path_(std::move(path)) {}

std::expected<void, std::string> SavedFile::copy_to(const std::filesystem::path& target) const {
  if (!fd_.is_open()) return std::unexpected("the saved file is closed");
  auto out = OutputFile::create_replacing(target);
  if (!out) return std::unexpected(out.error());
  std::array<char, 64 * 1024> block{};
  // pread: the handle's own offset is left alone, and reads start at the first byte whatever
  // was done with the descriptor before.
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd_.get(), block.data(), block.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected("reading " + path_.string() + " failed: " + std::strerror(errno));
    if (got == 0) break;
    at += got;
    for (std::span<const char> rest(block.data(), static_cast<std::size_t>(got)); !rest.empty();) {
      const auto written = out->write_some(rest);
      if (!written) return std::unexpected(written.error());
      if (*written == 0) return std::unexpected("writing " + target.string() + " took nothing");
      rest = rest.subspan(*written);
    }
  }
  if (auto made = out->make_executable(); !made) return made;
  return out->close();
}

void SavedFile::remove_if_unchanged() const {
  struct stat info {};
  if (::lstat(path_.c_str(), &info) != 0) return;
  if (FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)} !=
      identity_) {
    return;
  }
  ::unlink(path_.c_str());
}

}  // namespace kestrova::platform
