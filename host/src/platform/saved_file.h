#pragma once
// A file this program wrote, held open from the moment it was created (the download in the
// Downloads folder, the installer's checked copy). Whatever is checked and started later is read
// from that very file through this handle, never looked up again by its name: another program
// that can write the folder may rename, replace or delete the name at any time. Any thread; one
// owner at a time.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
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
  // A read-only handle on the regular file at `path`, opened without following a link (and
  // without waiting on a pipe planted there).
  [[nodiscard]] static std::expected<SavedFile, std::string> open_existing(const std::filesystem::path& path);
  SavedFile(const SavedFile&) = delete;
  SavedFile& operator=(const SavedFile&) = delete;
  SavedFile(SavedFile&& other) noexcept = default;
  SavedFile& operator=(SavedFile&& other) noexcept = default;
  ~SavedFile() = default;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] FileIdentity identity() const { return identity_; }

  // Reads up to into.size() bytes from `offset`, leaving the handle's own position alone; 0 at
  // the end of the file.
  [[nodiscard]] std::expected<std::size_t, std::string> read_at(std::uint64_t offset,
                                                                std::span<char> into) const;

  // Copies the file's whole content, as read through the handle, into a new file at `target`,
  // executable by this user only (0700). Whatever entry had that name is replaced; a link there
  // is never written through. Returns the copy, held open read-only: the very file that was
  // written, whatever happens to its name afterwards.
  [[nodiscard]] std::expected<SavedFile, std::string> copy_to(const std::filesystem::path& target) const;

  // Executable by this user only (0700), changed through the handle, not the name.
  [[nodiscard]] std::expected<void, std::string> make_executable() const;

  // Whether the name still stands for this very file (not a link, not another file).
  [[nodiscard]] bool still_named() const;

  // Removes the name only while it still stands for this file; anything another program has put
  // there since stays. Failures are ignored: there is nothing the caller could do.
  void remove_if_unchanged() const;

 private:
  OwnedDescriptor fd_;
  FileIdentity identity_;
  std::filesystem::path path_;
};

}  // namespace kestrova::platform
