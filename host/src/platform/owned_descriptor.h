#pragma once
// An open file descriptor with one owner: closed when its owner goes, handed on by a move.
// Any thread; one owner at a time.
#include <utility>

namespace kestrova::platform {

class OwnedDescriptor {
 public:
  OwnedDescriptor() = default;
  // Takes ownership of `fd` (-1: none).
  explicit OwnedDescriptor(int fd) : fd_(fd) {}
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  OwnedDescriptor(OwnedDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~OwnedDescriptor() { reset(); }

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool is_open() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it: the caller closes it (and sees how that went).
  [[nodiscard]] int release() { return std::exchange(fd_, -1); }
  // Closes the descriptor, if any.
  void reset();

 private:
  int fd_ = -1;
};

}  // namespace kestrova::platform
