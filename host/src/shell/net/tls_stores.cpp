/*
 * Builds and caches certificate stores for TLS connections: one with the system CAs, and one with
 * the system CAs plus the extra CA text, used only for the host that text is trusted for.
 * store_for creates each store on its first use and returns the same pointer afterwards.
 * install_cert_store is the libcurl SSL context callback that puts a given store on a connection.
 */
#include "shell/net/tls_stores.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>

#include "shell/ascii_text.h"
#include "shell/net/curl_handles.h"

namespace kestrova {
namespace {

struct BioDeleter {
  void operator()(BIO* b) const noexcept { BIO_free(b); }
};
struct X509Deleter {
  void operator()(X509* c) const noexcept { X509_free(c); }
};

// Adds every certificate of the PEM text; fails when there is none.
std::expected<void, std::string> add_pem_certificates(X509_STORE* store, const std::string& pem) {
  // A null bio skips the loop and gives the no-certificate error. The store takes its own
  // reference to each certificate, so the local copy can be freed after it is added.
  const std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  int added = 0;
  while (bio) {
    const std::unique_ptr<X509, X509Deleter> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) break;
    if (X509_STORE_add_cert(store, cert.get()) != 1) return std::unexpected("the extra CA cannot be added");
    ++added;
  }
  if (added == 0) return std::unexpected("the extra CA holds no certificate");
  return {};
}

// Where libcurl itself would look for the system's CAs.
void system_ca_locations(std::string& file, std::string& folder) {
  // A throwaway easy handle reports libcurl's built-in CA file and folder; either one is left
  // untouched when libcurl has none.
  ensure_curl_global_init();
  const CurlEasy probe(curl_easy_init());
  if (!probe) return;
  char* text = nullptr;
  if (curl_easy_getinfo(probe.get(), CURLINFO_CAINFO, &text) == CURLE_OK && text) file = text;
  text = nullptr;
  if (curl_easy_getinfo(probe.get(), CURLINFO_CAPATH, &text) == CURLE_OK && text) folder = text;
}

}  // namespace

// Needs both the PEM text and a host, compared without regard to ASCII case, e.g. "LOCALHOST"
// matches "localhost".
bool extra_ca_trusted_for(const TlsTrust& trust, std::string_view host) {
  return !trust.extra_ca_pem.empty() && !trust.extra_ca_host.empty() &&
         equals_ignoring_ascii_case(host, trust.extra_ca_host);
}

std::expected<TlsStores::StorePtr, std::string> TlsStores::load_system_store() const {
  StorePtr store(X509_STORE_new());
  if (!store) return std::unexpected(std::string("out of memory for the CA store"));
  std::string file = trust_.system_ca_file;
  std::string folder;
  // A configured CA file is used alone; libcurl's locations are asked for only when none is set.
  if (file.empty()) system_ca_locations(file, folder);
  if (file.empty() && folder.empty())
    return std::unexpected(std::string("no system CA certificates are known"));
  if (X509_STORE_load_locations(store.get(), file.empty() ? nullptr : file.c_str(),
                                folder.empty() ? nullptr : folder.c_str()) != 1) {
    return std::unexpected("the system CA certificates cannot be read from " +
                           (file.empty() ? folder : file));
  }
  return store;
}

// The two stores sit in separate slots, so the extra CA never reaches other hosts. A failed load
// leaves the slot empty and is tried again on the next call.
std::expected<X509_STORE*, std::string> TlsStores::store_for(std::string_view host) {
  const bool extra = extra_ca_trusted_for(trust_, host);
  StorePtr& slot = extra ? with_extra_ : system_;
  if (!slot) {
    auto loaded = load_system_store();
    if (!loaded) return std::unexpected(loaded.error());
    if (extra) {
      if (auto added = add_pem_certificates(loaded->get(), trust_.extra_ca_pem); !added) {
        return std::unexpected(added.error());
      }
    }
    slot = std::move(*loaded);
  }
  return slot.get();
}

// Used as the SSL context callback with a pointer from store_for as its data; it replaces the
// context's default store, so only this store's CAs are trusted for the connection.
CURLcode install_cert_store(CURL* /*curl*/, void* ssl_ctx, void* store) {
  // The connection holds its own reference; the store lives on in TlsStores.
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_ctx), static_cast<X509_STORE*>(store));
  return CURLE_OK;
}

}  // namespace kestrova
