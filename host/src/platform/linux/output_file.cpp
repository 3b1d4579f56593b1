#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kestrova::platform {

std::expected<OutputFile, std::string> OutputFile::create_replacing(const std::filesystem::path& path) {
  // Unlinking first replaces the old file without writing into it (it may be a running program,
  // or a link someone planted to make us overwrite another file); O_EXCL then refuses anything
  // that appears at the path in between, links included.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return std::unexpected("cannot replace " + path.string() + ": " + std::strerror(errno));
  }
  // Read and write: a handle kept with keep_open() reads the file back.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected("cannot create " + path.string() + ": " + std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const std::string reason = std::strerror(errno);
    ::close(fd);
    return std::unexpected("cannot read what " + path.string() + " is: " + reason);
  }
  return OutputFile(
      fd, FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)},
      path);
}

std::expected<std::size_t, std::string> OutputFile::write_some(std::span<const char> bytes) {
  if (!fd_.is_open()) return std::unexpected("the file is closed");
  for (;;) {
    const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return std::unexpected(std::string("write failed: ") + std::strerror(errno));
  }
}

std::expected<SavedFile, std::string> OutputFile::keep_open() const {
  if (!fd_.is_open()) return std::unexpected("the file is closed");
  const int copy = ::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return std::unexpected("cannot keep " + path_.string() + " open: " + std::strerror(errno));
  return SavedFile(copy, identity_, path_);
}

std::expected<void, std::string> OutputFile::make_executable() {
  if (!fd_.is_open()) return std::unexpected("the file is closed");
  if (::fchmod(fd_.get(), 0700) != 0) {
    return std::unexpected("cannot make " + path_.string() + " executable: " + std::strerror(errno));
  }
  return {};
}

std::expected<void, std::string> OutputFile::close() {
  const int fd = fd_.release();
  if (fd < 0) return {};
  if (::close(fd) != 0 && errno != EINTR)
    return std::unexpected(std::string("close failed: ") + std::strerror(errno));
  return {};
}

}  // namespace kestrova::platform
