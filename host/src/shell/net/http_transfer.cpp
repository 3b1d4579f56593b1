/*
 * Runs one blocking libcurl transfer. It loads the extra CA file when the address is https, builds
 * the header list, sets the protocol, redirect, time-out, TLS and size options, chooses how the
 * method and body are sent, then performs the transfer. The body goes into a capped buffer, and
 * the header callback keeps only the final response's headers, which are returned with the status.
 * A body over the limit is reported ahead of any other libcurl error.
 */
#include "shell/net/http_transfer.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>

#include "shell/net/curl_handles.h"

namespace kestrova {
namespace {

// Passed as CURLOPT_MAXREDIRS; libcurl fails the transfer once more redirects than this would be
// followed.
constexpr long max_redirects = 10;

struct X509Deleter {
  void operator()(X509* c) const noexcept { X509_free(c); }
};
struct BioDeleter {
  void operator()(BIO* b) const noexcept { BIO_free(b); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
using CaList = std::vector<X509Ptr>;

// Reads the whole file, then takes PEM certificates one after another until reading one fails. A
// file that cannot be read, or one that yields no certificate, is an error.
std::expected<CaList, std::string> load_ca_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return std::unexpected("the extra CA file cannot be read: " + path);
  const std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  CaList certs;
  // A null bio skips the loop and so ends in the no-certificate error.
  while (bio) {
    X509Ptr cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) break;
    certs.push_back(std::move(cert));
  }
  if (certs.empty()) return std::unexpected("the extra CA file holds no certificate: " + path);
  return certs;
}

// Adds the extra CAs to the store libcurl filled with the system CAs, so both are trusted.
CURLcode add_extra_cas(CURL*, void* ssl_ctx, void* user) {
  // Runs as libcurl's SSL context callback with the CaList as user data; that list lives in
  // perform_http_transfer until curl_easy_perform returns. One certificate the store refuses fails
  // the connection.
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  for (const auto& cert : *static_cast<const CaList*>(user)) {
    if (X509_STORE_add_cert(store, cert.get()) != 1) return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

// Holds the response body up to limit bytes; over_limit records that on_body refused data, so the
// caller can tell that apart from other write errors.
struct BodySink {
  std::string body;
  std::size_t limit = 0;
  bool over_limit = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const std::size_t n = size * count;
  // E.g. with limit 10, 8 bytes held and a 4-byte chunk: 12 > 10, so none of the chunk is kept.
  if (sink->body.size() + n > sink->limit) {
    sink->over_limit = true;
    return 0;  // makes libcurl stop with a write error
  }
  sink->body.append(data, n);
  return n;
}

// Strips spaces, tabs, CR and LF from both ends; text made only of these gives "".
std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// Keeps the headers of the last response only: redirects and interim answers start afresh.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* headers = static_cast<std::map<std::string, std::string>*>(user);
  const std::size_t n = size * count;
  const std::string_view line(data, n);
  // Each status line starts a new response, e.g. after a 302 or a 100 Continue, so the headers
  // collected so far are dropped.
  if (line.starts_with("HTTP/")) {
    headers->clear();
    return n;
  }
  const auto colon = line.find(':');
  // Lines without a colon, such as the blank line ending the block, are passed over; returning n
  // keeps the transfer going.
  if (colon == std::string_view::npos || colon == 0) return n;
  std::string name(line.substr(0, colon));
  std::ranges::transform(name, name.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string value = trim(line.substr(colon + 1));
  auto [it, inserted] = headers->try_emplace(std::move(name), value);
  // A repeated name is joined with ", ", e.g. two Vary lines become one value.
  if (!inserted) it->second += ", " + value;
  return n;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

bool is_https(const std::string& url) {
  return url.size() >= 8 && equals_ignoring_case(url.substr(0, 8), "https://");
}

}  // namespace

std::expected<HttpTransferResponse, std::string> perform_http_transfer(const HttpTransferRequest& request,
                                                                       const TlsTrust& trust,
                                                                       std::size_t body_limit) {
  ensure_curl_global_init();
  CaList extra_cas;
  // The extra CAs are loaded only when the request address itself starts with https.
  if (!trust.extra_ca_file.empty() && is_https(request.url)) {
    auto loaded = load_ca_file(trust.extra_ca_file);
    if (!loaded) return std::unexpected(loaded.error());
    extra_cas = std::move(*loaded);
  }

  const CurlEasy easy(curl_easy_init());
  if (!easy) return std::unexpected("http request failed: libcurl could not create a transfer");
  CURL* h = easy.get();
  // libcurl writes its failure text here; it lives as a local until curl_easy_perform has
  // returned.
  char error_buffer[CURL_ERROR_SIZE] = {};
  BodySink body{.body = {}, .limit = body_limit, .over_limit = false};
  HttpTransferResponse response;
  CurlHeaderList header_list;
  for (const auto& [name, value] : request.headers) {
    if (!header_list.append(name + ": " + value))
      return std::unexpected("http request failed: out of memory");
  }
  // No "Expect: 100-continue" round trip before larger bodies.
  if (!header_list.append("Expect:")) return std::unexpected("http request failed: out of memory");
  // A body-less POST gets no made-up form content type.
  const bool has_content_type = std::ranges::any_of(
      request.headers, [](const auto& header) { return equals_ignoring_case(header.first, "content-type"); });
  if (!request.body && !has_content_type && !header_list.append("Content-Type:")) {
    return std::unexpected("http request failed: out of memory");
  }

  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  // Only http and https are allowed, both for the first request and for each redirect.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, max_redirects);
  // Keeps libcurl from using signals for time-outs, since this runs on a worker thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Covers the whole transfer, redirects included.
  curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(request.timeout.count()));
  // An empty string asks for every encoding libcurl supports, so on_body receives decoded bytes.
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // A given CA file replaces the default bundle and the CA folder is cleared, so only that file,
  // plus any extra CAs, is trusted.
  if (!trust.system_ca_file.empty()) {
    curl_easy_setopt(h, CURLOPT_CAINFO, trust.system_ca_file.c_str());
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  }
  if (!extra_cas.empty()) {
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &add_extra_cas);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &extra_cas);
  }
  // Lets libcurl refuse a response whose announced size is over the limit; on_body still enforces
  // the limit for answers that give no size.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body_limit));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &response.headers);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, header_list.get());

  // GET and HEAD without a body use libcurl's own modes. Other methods without a body, except
  // POST, are sent as a custom verb. POST, and any method with a body, go through POSTFIELDS, so
  // PUT with a body sends PUT and the bytes, and a POST without a body sends an empty one.
  if (request.method == "GET" && !request.body) {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD" && !request.body) {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else if (!request.body && request.method != "POST") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  } else {
    // Static, so POSTFIELDS points at memory that outlives the transfer.
    static const std::string no_body;
    const std::string& payload = request.body ? *request.body : no_body;
    if (request.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, payload.data());
  }

  const CURLcode code = curl_easy_perform(h);
  // Checked before code, because a write refused by on_body comes back from libcurl as a plain
  // write error.
  if (body.over_limit || code == CURLE_FILESIZE_EXCEEDED) {
    return std::unexpected("http request failed: the response body is larger than the limit of " +
                           std::to_string(body_limit) + " bytes");
  }
  if (code != CURLE_OK) {
    // Prefers libcurl's detailed error text and falls back to the generic text for the code.
    const std::string detail = error_buffer[0] != '\0' ? std::string(error_buffer) : curl_easy_strerror(code);
    return std::unexpected("http request failed: " + detail);
  }
  // The status of the last response, after any redirects.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(body.body);
  return response;
}

}  // namespace kestrova
