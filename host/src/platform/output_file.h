#pragma once
// A file created for writing that replaces whatever regular file had its name, without ever
// writing through a link planted at that path. Any thread; one owner at a time.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

#include "platform/owned_descriptor.h"
#include "platform/saved_file.h"

namespace kestrova::platform {

class OutputFile {
 public:
  // Removes an existing entry of that name (a file or a link, never a folder), then creates a
  // new file, readable and writable by this user only, that did not exist a moment before.
  [[nodiscard]] static std::expected<OutputFile, std::string> create_replacing(
      const std::filesystem::path& path);

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile(OutputFile&& other) noexcept = default;
  OutputFile& operator=(OutputFile&& other) noexcept = default;
  ~OutputFile() = default;

  [[nodiscard]] FileIdentity identity() const { return identity_; }

  // Writes as much of `bytes` as the system takes in one call; 0 means nothing was taken.
  [[nodiscard]] std::expected<std::size_t, std::string> write_some(std::span<const char> bytes);
  // A second handle on the same file that stays open after close(), for reading back exactly
  // what was written here (see SavedFile).
  [[nodiscard]] std::expected<SavedFile, std::string> keep_open() const;
  // Executable by this user only (0700), changed through the handle, not the name.
  [[nodiscard]] std::expected<void, std::string> make_executable();
  // Closes the file; a failure here can mean written data was lost.
  [[nodiscard]] std::expected<void, std::string> close();

 private:
  OutputFile(int fd, FileIdentity identity, std::filesystem::path path)
      : fd_(fd), identity_(identity), path_(std::move(path)) {}
  OwnedDescriptor fd_;
  FileIdentity identity_;
  std::filesystem::path path_;
};

}  // namespace kestrova::platform
