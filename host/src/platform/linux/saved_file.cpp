/*
 * Holds an open descriptor together with the device and inode it had when opened, and the name it
 * was opened under. Content is read through the descriptor with pread, never by name. copy_to
 * builds a new file through OutputFile, then reopens it read-only and checks that both handles
 * share one identity. still_named and remove_if_unchanged compare that identity with what the name
 * holds now, via lstat.
 */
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
namespace {

FileIdentity identity_of(const struct stat& info) {
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

SavedFile::SavedFile(int fd, FileIdentity identity, std::filesystem::path path)
    : fd_(fd), identity_(identity), path_(std::move(path)) {}

std::expected<SavedFile, std::string> SavedFile::open_existing(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer.
  OwnedDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  // The OwnedDescriptor closes the file on every early return; it is released to the SavedFile
  // only on success.
  if (!fd.is_open()) return std::unexpected("cannot open " + path.string() + ": " + std::strerror(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    return std::unexpected("cannot read what " + path.string() + " is: " + std::strerror(errno));
  }
  // Folders, devices and pipes are refused after opening, from the handle's own fstat.
  if (!S_ISREG(info.st_mode)) return std::unexpected(path.string() + " is not a regular file");
  return SavedFile(fd.release(), identity_of(info), path);
}

// A read may return fewer bytes than asked; callers loop until 0. EINTR only retries.
std::expected<std::size_t, std::string> SavedFile::read_at(std::uint64_t offset, std::span<char> into) const {
  if (!fd_.is_open()) return std::unexpected("the saved file is closed");
  for (;;) {
    const ssize_t got = ::pread(fd_.get(), into.data(), into.size(), static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR)
      return std::unexpected("reading " + path_.string() + " failed: " + std::strerror(errno));
  }
}

std::expected<SavedFile, std::string> SavedFile::copy_to(const std::filesystem::path& target) const {
  auto out = OutputFile::create_replacing(target);
  if (!out) return std::unexpected(out.error());
  std::array<char, 64 * 1024> block{};
  for (std::uint64_t at = 0;;) {
    const auto got = read_at(at, block);
    if (!got) return std::unexpected(got.error());
    if (*got == 0) break;
    at += *got;
    // write_some may take part of the block, so the rest is written until none remains. A write
    // that takes nothing is an error rather than an endless loop.
    for (std::span<const char> rest(block.data(), *got); !rest.empty();) {
      const auto written = out->write_some(rest);
      if (!written) return std::unexpected(written.error());
      if (*written == 0) return std::unexpected("writing " + target.string() + " took nothing");
      rest = rest.subspan(*written);
    }
  }
  if (auto made = out->make_executable(); !made) return std::unexpected(made.error());
  // A read-only handle: a program cannot be started while a handle may still write it. Opened
  // before the writer closes, and compared with it, so it holds the file that was written.
  auto copy = open_existing(target);
  if (!copy) return std::unexpected(copy.error());
  // A differing device or inode means the name was swapped before the reopen.
  if (copy->identity() != out->identity())
    return std::unexpected(target.string() + " was replaced while copied");
  // Closed only after the read-only handle exists; a failed close discards the copy as well.
  if (auto closed = out->close(); !closed) return std::unexpected(closed.error());
  return copy;
}

std::expected<void, std::string> SavedFile::make_executable() const {
  if (!fd_.is_open()) return std::unexpected("the saved file is closed");
  if (::fchmod(fd_.get(), 0700) != 0) {
    return std::unexpected("cannot make " + path_.string() + " executable: " + std::strerror(errno));
  }
  return {};
}

bool SavedFile::still_named() const {
  struct stat info {};
  // lstat does not follow a link, so a link at the name fails S_ISREG.
  return ::lstat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode) && identity_of(info) == identity_;
}

void SavedFile::remove_if_unchanged() const {
  if (still_named()) ::unlink(path_.c_str());
}

}  // namespace kestrova::platform
