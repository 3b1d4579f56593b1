#pragma once
// Checks that a downloaded installer comes unchanged from the product's maker. Each platform has
// its own form; the upgrade asks only these two questions. Any thread.
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/saved_file.h"

namespace kestrova::platform {

// What a valid signature vouches for besides the installer's bytes.
struct SignedInstaller {
  // The installer's version as the signed data names it, as written there; nullopt when it
  // names none.
  std::optional<std::string> version;
};

class InstallerSignatureCheck {
 public:
  InstallerSignatureCheck() = default;
  InstallerSignatureCheck(const InstallerSignatureCheck&) = delete;
  InstallerSignatureCheck& operator=(const InstallerSignatureCheck&) = delete;
  InstallerSignatureCheck(InstallerSignatureCheck&&) = delete;
  InstallerSignatureCheck& operator=(InstallerSignatureCheck&&) = delete;
  virtual ~InstallerSignatureCheck() = default;

  // The text appended to the download address's path where a detached signature is published
  // beside the installer; nullopt when the signature travels inside the file.
  [[nodiscard]] virtual std::optional<std::string> detached_signature_suffix() const = 0;
  // Ok only when `file`, as read through its handle, carries a valid signature of the maker
  // (`detached`: the signature fetched beside it, when the form has one). The error says what
  // failed, for diagnostics only.
  [[nodiscard]] virtual std::expected<SignedInstaller, std::string> verify(
      const SavedFile& file, const std::optional<std::string>& detached) const = 0;
};

// Linux form: a detached Ed25519 signature in minisign format, checked against `public_key`
// (the second line of a minisign public key file: Base64 of "Ed", key id, key). An unusable key
// gives a check that refuses every file. The version is the field "version:X.Y.Z" of the signed
// trusted comment, whose fields are separated by tabs ("timestamp:…<TAB>file:…<TAB>version:…").
[[nodiscard]] std::unique_ptr<InstallerSignatureCheck> make_installer_signature_check(
    std::string_view public_key);

}  // namespace kestrova::platform
