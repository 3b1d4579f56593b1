#pragma once
// The CA stores of the transfer thread, loaded once and shared by every connection it makes:
// the system's CAs, and the system's CAs plus the extra CA for the one host it is trusted for.
// Transfer thread only.
#include <curl/curl.h>
#include <openssl/x509.h>

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "shell/net/transfer.h"

namespace kestrova {

class TlsStores {
 public:
  explicit TlsStores(TlsTrust trust) : trust_(std::move(trust)) {}

  // The store for connections to `host` (a host name or address as the URL gives it, without
  // IPv6 brackets), loaded on first use. The error says what could not be loaded.
  [[nodiscard]] std::expected<X509_STORE*, std::string> store_for(std::string_view host);

 private:
  struct StoreDeleter {
    void operator()(X509_STORE* s) const noexcept { X509_STORE_free(s); }
  };
  using StorePtr = std::unique_ptr<X509_STORE, StoreDeleter>;

  std::expected<StorePtr, std::string> load_system_store() const;

  TlsTrust trust_;
  StorePtr system_;
  StorePtr with_extra_;
};

// Installs `store` (an X509_STORE*) as the certificate store of a new TLS connection: the
// CURLOPT_SSL_CTX_FUNCTION the transfers use, with the store as CURLOPT_SSL_CTX_DATA.
CURLcode install_cert_store(CURL* curl, void* ssl_ctx, void* store);

}  // namespace kestrova
