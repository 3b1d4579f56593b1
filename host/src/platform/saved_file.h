#pragma once
// The file a download wrote, held open from the moment it was created. Whatever is checked and
// started later is read from that very file through this handle, never looked up again by its
// name: another program that can write the folder may rename, replace or delete the name at any
// time. Any thread; one owner at a time.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "platform/owned_descriptor.h"

namespace kestrova::platform {

// Which file a name stood for: equal identities are the same file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

class SavedFile {
 public:
  // Takes ownership of `fd`, an open descriptor of the file created at `path`.
  SavedFile(int fd, FileIdentity identity, std::filesystem::path path);
  SavedFile(const SavedFile&) = delete;
  SavedFile& operator=(const SavedFile&) = delete;
  SavedFile(SavedFile&& other) noexcept = default;
  SavedFile& operator=(SavedFile&& other) noexcept = default;
  ~SavedFile() = default;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] FileIdentity identity() const { return identity_; }

  // Copies the file's whole content, as read through the handle, into a new file at `target`,
  // executable by this user only (0700). Whatever entry had that name is replaced; a link there
  // is never written through.
  [[nodiscard]] std::expected<void, std::string> copy_to(const std::filesystem::path& target) const;

  // Removes the name only while it still stands for this file; anything another program has put
  // there since stays. Failures are ignored: there is nothing the caller could do.
  void remove_if_unchanged() const;

 private:
  OwnedDescriptor fd_;
  FileIdentity identity_;
  std::filesystem::path path_;
};

}  // namespace kestrova::platform
