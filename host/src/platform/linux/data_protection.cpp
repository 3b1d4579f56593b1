// Linux form of per-user data protection: libsodium secretbox (XSalsa20-Poly1305) under a random
// 32-byte key kept in the user's data folder, readable by that user only. The output is the
// nonce followed by the box, so every call uses a fresh nonce.
#include "platform/data_protection.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/app_data_dir.h"

namespace kestrova::platform {
namespace {

constexpr const char* key_file_name = "token.key";
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Closes a file descriptor on scope exit.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&&) = delete;
  Fd& operator=(Fd&&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

// Wipes the key from memory when it goes out of scope.
struct KeyGuard {
  Key key{};
  KeyGuard() = default;
  KeyGuard(const KeyGuard&) = delete;
  KeyGuard& operator=(const KeyGuard&) = delete;
  KeyGuard(KeyGuard&&) = delete;
  KeyGuard& operator=(KeyGuard&&) = delete;
  ~KeyGuard() { sodium_memzero(key.data(), key.size()); }
};

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

bool write_all(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Creates the key file if it does not exist yet. O_EXCL makes sure an existing key is never
// overwritten (that would orphan every token protected so far).
std::expected<void, std::string> create_key_if_missing(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return {};
    return std::unexpected(errno_text("cannot create the key file " + path.string()));
  }
  Fd file(fd);
  KeyGuard fresh;
  crypto_secretbox_keygen(fresh.key.data());
  if (!write_all(file.get(), fresh.key.data(), fresh.key.size()) || ::fsync(file.get()) != 0) {
    const std::string error = errno_text("cannot write the key file " + path.string());
    ::unlink(path.c_str());  // a partial key would be refused forever; let the next call retry
    return std::unexpected(error);
  }
  return {};
}

std::expected<void, std::string> read_key(const std::filesystem::path& path, Key& key) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::unexpected(errno_text("cannot open the key file " + path.string()));
  Fd file(fd);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0)
    return std::unexpected(errno_text("cannot inspect the key file " + path.string()));
  if (!S_ISREG(info.st_mode))
    return std::unexpected("the key file " + path.string() + " is not a regular file");
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    return std::unexpected("the key file " + path.string() +
                           " is accessible to other users; refusing to use it");
  }
  if (info.st_size != static_cast<off_t>(key.size())) {
    return std::unexpected("the key file " + path.string() + " has the wrong size");
  }
  std::size_t got = 0;
  while (got < key.size()) {
    const ssize_t n = ::read(file.get(), key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::unexpected("cannot read the key file " + path.string());
    got += static_cast<std::size_t>(n);
  }
  return {};
}

std::expected<void, std::string> load_key(Key& key) {
  if (sodium_init() < 0) return std::unexpected("the crypto library could not be initialised");
  const auto dir = ensure_app_data_dir();
  if (!dir) return std::unexpected(dir.error());
  const auto path = *dir / key_file_name;
  if (auto created = create_key_if_missing(path); !created) return created;
  return read_key(path, key);
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> protect_data(std::span<const std::uint8_t> plain) {
  KeyGuard guard;
  if (auto loaded = load_key(guard.key); !loaded) return std::unexpected(loaded.error());
  std::vector<std::uint8_t> out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  randombytes_buf(out.data(), crypto_secretbox_NONCEBYTES);
  if (crypto_secretbox_easy(out.data() + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(), out.data(),
                            guard.key.data()) != 0) {
    return std::unexpected("sealing the data failed");
  }
  return out;
}

std::expected<std::vector<std::uint8_t>, std::string> unprotect_data(std::span<const std::uint8_t> blob) {
  if (blob.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return std::unexpected("the data is too short to be protected data");
  }
  KeyGuard guard;
  if (auto loaded = load_key(guard.key); !loaded) return std::unexpected(loaded.error());
  const std::size_t box_size = blob.size() - crypto_secretbox_NONCEBYTES;
  std::vector<std::uint8_t> plain(box_size - crypto_secretbox_MACBYTES);
  if (crypto_secretbox_open_easy(plain.data(), blob.data() + crypto_secretbox_NONCEBYTES, box_size,
                                 blob.data(), guard.key.data()) != 0) {
    return std::unexpected("the data is damaged or was protected for another user");
  }
  return plain;
}

}  // namespace kestrova::platform
