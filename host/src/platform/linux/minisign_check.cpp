// Linux form of the installer check: a detached minisign signature (Ed25519 over the BLAKE2b-512
// hash of the file, plus a second signature binding the trusted comment), fetched beside the
// installer and checked in-process with libsodium against the build's public key.
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/installer_signature.h"

namespace kestrova::platform {
namespace {

// Size of the key number that follows the two-byte algorithm tag in both the public key and the
// signature line; the signature's number must equal the key's before anything is hashed.
constexpr std::size_t key_id_bytes = 8;
constexpr std::string_view untrusted_prefix = "untrusted comment: ";
constexpr std::string_view trusted_prefix = "trusted comment: ";

// `id` is compared with Signature::key_id; `key` is the Ed25519 key given to both signature
// checks.
struct PublicKey {
  std::array<unsigned char, key_id_bytes> id{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
};

// `file_signature` covers the file's 64-byte hash; `global_signature` covers `file_signature`
// followed by `trusted_comment`.
struct Signature {
  std::array<unsigned char, key_id_bytes> key_id{};
  std::array<unsigned char, crypto_sign_BYTES> file_signature{};
  std::string trusted_comment;
  std::array<unsigned char, crypto_sign_BYTES> global_signature{};
};

// The output is sized to the text length, which is never less than the decoded length; for
// example, 4 characters give 3 bytes, and the vector is cut to 3. Requiring `end` at the text's
// end refuses text with trailing characters that are not base64, including spaces or newlines.
std::optional<std::vector<unsigned char>> base64_decode(std::string_view text) {
  std::vector<unsigned char> out(text.size());
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// Trailing newlines, carriage returns and spaces are stripped first. The decoded key must be
// exactly 2 + 8 + 32 = 42 bytes with the "Ed" tag, or the result is nullopt.
std::optional<PublicKey> parse_public_key(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  const auto bytes = base64_decode(text);
  if (!bytes || bytes->size() != 2 + key_id_bytes + crypto_sign_PUBLICKEYBYTES) return std::nullopt;
  if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
  PublicKey key;
  std::copy_n(bytes->begin() + 2, key_id_bytes, key.id.begin());
  std::copy_n(bytes->begin() + 2 + key_id_bytes, crypto_sign_PUBLICKEYBYTES, key.key.begin());
  return key;
}

// Splits on newline and drops one carriage return per line. A final newline adds no empty line:
// "a\nb\n" gives "a" and "b", while "a\n\nb" gives "a", "" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Expects the untrusted comment, the signature line, the trusted comment and its signature line in
// that order. Lines after the fourth may only be empty, which tolerates trailing blank lines.
std::expected<Signature, std::string> parse_signature(std::string_view text) {
  const auto lines = lines_of(text);
  if (lines.size() < 4 || !lines[0].starts_with(untrusted_prefix) || !lines[2].starts_with(trusted_prefix)) {
    return std::unexpected("the signature file is not in minisign format");
  }
  for (std::size_t i = 4; i < lines.size(); ++i) {
    if (!lines[i].empty()) return std::unexpected("the signature file has extra lines");
  }
  const auto main = base64_decode(lines[1]);
  // 2 tag bytes + 8 key-number bytes + 64 signature bytes = 74.
  if (!main || main->size() != 2 + key_id_bytes + crypto_sign_BYTES) {
    return std::unexpected("the signature line is malformed");
  }
  // "ED": the signature covers the file's BLAKE2b-512 hash. The legacy "Ed" form signs the whole
  // file and would need it in memory; it is not accepted.
  if ((*main)[0] != 'E' || (*main)[1] != 'D')
    return std::unexpected("the signature is not of the hashed kind");
  const auto global = base64_decode(lines[3]);
  if (!global || global->size() != crypto_sign_BYTES)
    return std::unexpected("the trusted comment's signature is malformed");
  Signature sig;
  std::copy_n(main->begin() + 2, key_id_bytes, sig.key_id.begin());
  std::copy_n(main->begin() + 2 + key_id_bytes, crypto_sign_BYTES, sig.file_signature.begin());
  // Kept without its prefix, exactly as the global signature is checked over it.
  sig.trusted_comment = std::string(lines[2].substr(trusted_prefix.size()));
  std::copy(global->begin(), global->end(), sig.global_signature.begin());
  return sig;
}

// Reads through the held handle from offset 0 in 64 KiB blocks, so the digest is of the open file
// and not of whatever its name now holds. A read of 0 ends it, and any read error ends the hash
// with that error.
std::expected<std::array<unsigned char, crypto_generichash_BYTES_MAX>, std::string> hash_file(
    const SavedFile& file) {
  crypto_generichash_state state;
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
  // No key and a 64-byte output: the unkeyed BLAKE2b-512 hash.
  crypto_generichash_init(&state, nullptr, 0, digest.size());
  std::vector<char> block(64 * 1024);
  for (std::uint64_t at = 0;;) {
    const auto got = file.read_at(at, block);
    if (!got) return std::unexpected(got.error());
    if (*got == 0) break;
    at += *got;
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(block.data()),
                              static_cast<unsigned long long>(*got));
  }
  crypto_generichash_final(&state, digest.data(), digest.size());
  return digest;
}

// The value of the trusted comment's "version:" field; more than one such field is refused, as
// nobody could say which of them was meant.
std::expected<SignedInstaller, std::string> version_field(std::string_view comment) {
  constexpr std::string_view key = "version:";
  // Splits the comment on tabs: "timestamp:1\tversion:2.0" yields "2.0". With no version field,
  // `version` stays unset and the result still succeeds.
  SignedInstaller signed_installer;
  while (true) {
    const auto tab = comment.find('\t');
    const std::string_view field = comment.substr(0, tab);
    if (field.starts_with(key)) {
      if (signed_installer.version) return std::unexpected("the trusted comment names more than one version");
      signed_installer.version = std::string(field.substr(key.size()));
    }
    if (tab == std::string_view::npos) return signed_installer;
    comment.remove_prefix(tab + 1);
  }
}

// `key_` is empty when libsodium could not start or the build's key did not parse; every verify
// then fails.
class MinisignCheck final : public InstallerSignatureCheck {
 public:
  explicit MinisignCheck(std::optional<PublicKey> key) : key_(key) {}

  [[nodiscard]] std::optional<std::string> detached_signature_suffix() const override { return ".minisig"; }

  [[nodiscard]] std::expected<SignedInstaller, std::string> verify(
      const SavedFile& file, const std::optional<std::string>& detached) const override {
    // Cheap checks come first. A foreign key number fails before the file is read, and the version
    // is taken only after both signatures hold, so it comes from an authenticated comment.
    if (!key_) return std::unexpected("this build has no usable signing key");
    if (!detached) return std::unexpected("the installer has no signature");
    auto sig = parse_signature(*detached);
    if (!sig) return std::unexpected(sig.error());
    if (sig->key_id != key_->id) return std::unexpected("the installer is signed with another key");
    const auto digest = hash_file(file);
    if (!digest) return std::unexpected(digest.error());
    if (crypto_sign_verify_detached(sig->file_signature.data(), digest->data(), digest->size(),
                                    key_->key.data()) != 0) {
      return std::unexpected("the installer's signature does not match its content");
    }
    // The bytes of the second signature: the 64 file-signature bytes, then the comment text.
    std::vector<unsigned char> bound(sig->file_signature.begin(), sig->file_signature.end());
    bound.insert(bound.end(), sig->trusted_comment.begin(), sig->trusted_comment.end());
    if (crypto_sign_verify_detached(sig->global_signature.data(), bound.data(), bound.size(),
                                    key_->key.data()) != 0) {
      return std::unexpected("the trusted comment's signature does not match");
    }
    return version_field(sig->trusted_comment);
  }

 private:
  std::optional<PublicKey> key_;
};

}  // namespace

// Construction never fails; an unusable libsodium or key surfaces later as an error from verify.
std::unique_ptr<InstallerSignatureCheck> make_installer_signature_check(std::string_view public_key) {
  if (sodium_init() < 0) return std::make_unique<MinisignCheck>(std::nullopt);
  return std::make_unique<MinisignCheck>(parse_public_key(public_key));
}

}  // namespace kestrova::platform
