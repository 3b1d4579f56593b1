/*
 * Implements StreamedGet over libcurl for the upgrade download. Each get creates one transfer and
 * sets the protocol, redirect, timeout, low-speed and TLS options. It can also add CAs from a PEM
 * file to the system's trust, and it streams the body through on_body into the handler. A Stream
 * carries the handle and the handler into the write callback and records whether the head was
 * delivered and whether the handler stopped the transfer. get uses these flags to choose between
 * stopped_by_handler, completed, or libcurl's error text.
 */
#include "app/upgrade/curl_streamed_get.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "shell/net/curl_handles.h"

namespace kestrova::upgrade {
namespace {

struct X509Deleter {
  void operator()(X509* c) const noexcept { X509_free(c); }
};
struct BioDeleter {
  void operator()(BIO* b) const noexcept { BIO_free(b); }
};
using CaList = std::vector<std::unique_ptr<X509, X509Deleter>>;

// A missing or unreadable file gives empty text and so no certificates. Reading ends at the end of
// the text or at the first block that does not parse as a certificate.
CaList load_cas(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The BIO reads pem in place; pem is declared first, so it outlives bio.
  const std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  CaList certs;
  while (bio) {
    std::unique_ptr<X509, X509Deleter> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) break;
    certs.push_back(std::move(cert));
  }
  return certs;
}

// Adds the extra CAs to the store libcurl filled with the system's, so both are trusted.
CURLcode add_cas(CURL*, void* ssl_ctx, void* user) {
  // X509_STORE_add_cert takes its own reference, so the list still frees its certificates
  // afterwards.
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  for (const auto& cert : *static_cast<const CaList*>(user)) {
    // One refused certificate aborts the TLS setup with CURLE_SSL_CACERT_BADFILE.
    if (X509_STORE_add_cert(store, cert.get()) != 1) return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

// Per-transfer state shared between get and the write callback through CURLOPT_WRITEDATA.
struct Stream {
  CURL* handle = nullptr;
  const StreamedGetHandler* handler = nullptr;
  bool head_sent = false;
  bool stopped = false;

  // Marks the head as sent before asking the handler, so a refusal is never followed by a second
  // head.
  bool send_head() {
    head_sent = true;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // libcurl reports -1 when the length is unknown, for example with no Content-Length; that
    // becomes nullopt.
    const auto declared = length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length)) : std::nullopt;
    return handler->on_head(status, declared);
  }
};

// The bodies of redirects that libcurl follows never reach here: the first call belongs to the
// final response, whose head is complete by then.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* stream = static_cast<Stream*>(user);
  // libcurl passes size 1 to write callbacks, so n is the chunk's byte count.
  const std::size_t n = size * count;
  if (!stream->head_sent && !stream->send_head()) {
    stream->stopped = true;
    // A write error makes curl_easy_perform fail; stopped tells get that the handler chose this.
    return CURL_WRITEFUNC_ERROR;
  }
  if (!stream->handler->on_chunk(std::span<const char>(data, n))) {
    stream->stopped = true;
    return CURL_WRITEFUNC_ERROR;
  }
  // Returning n tells libcurl that every byte was taken.
  return n;
}

class CurlStreamedGet final : public StreamedGet {
 public:
  CurlStreamedGet(TransferBounds bounds, std::string extra_ca_file)
      : bounds_(bounds), extra_ca_file_(std::move(extra_ca_file)) {}

  std::expected<TransferEnd, std::string> get(const std::string& url, const StreamedGetHandler& handler) override {
    ensure_curl_global_init();
    const CurlEasy easy(curl_easy_init());
    if (!easy) return std::unexpected("libcurl could not create a transfer");
    CURL* h = easy.get();
    // The file is read on every get, so a changed file applies to the next transfer.
    CaList cas = extra_ca_file_.empty() ? CaList{} : load_cas(extra_ca_file_);
    // On failure libcurl writes a detailed message here, which is preferred over the generic code
    // text.
    char error_buffer[CURL_ERROR_SIZE] = {};
    Stream stream{h, &handler};

    // Every security-relevant option must take: a refused one ends the transfer before it starts.
    bool set = curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_MAXREDIRS, bounds_.max_redirects) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(bounds_.connect_timeout.count())) ==
                   CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, bounds_.low_speed_bytes_per_second) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(bounds_.low_speed_time.count())) ==
                   CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_WRITEDATA, &stream) == CURLE_OK;
    // The CA callback is installed only when there is something to add.
    if (set && !cas.empty()) {
      // cas lives in this frame until perform returns, so the pointer given to libcurl stays
      // valid.
      set = curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &add_cas) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &cas) == CURLE_OK;
    }
    if (!set) return std::unexpected("libcurl refused a transfer option");

    const CURLcode code = curl_easy_perform(h);
    // Checked before the code, because a handler stop also makes perform return a write error.
    if (stream.stopped) return TransferEnd::stopped_by_handler;
    if (code != CURLE_OK) {
      return std::unexpected(error_buffer[0] != '\0' ? std::string(error_buffer) : curl_easy_strerror(code));
    }
    // An empty body: the head has not been seen yet.
    if (!stream.head_sent && !stream.send_head()) return TransferEnd::stopped_by_handler;
    // The head was delivered, here or in on_body, and every chunk was accepted.
    return TransferEnd::completed;
  }

 private:
  TransferBounds bounds_;
  std::string extra_ca_file_;
};

}  // namespace

// The bounds and CA file path are kept for every later get.
std::unique_ptr<StreamedGet> make_curl_streamed_get(TransferBounds bounds, std::string extra_ca_file) {
  return std::make_unique<CurlStreamedGet>(bounds, std::move(extra_ca_file));
}

}  // namespace kestrova::upgrade
