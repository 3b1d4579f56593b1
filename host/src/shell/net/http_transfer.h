#pragma once
// One blocking HTTP(S) transfer with libcurl. Runs on a worker thread, never the main thread.
// TLS is always verified (peer and host name) against the system CAs plus, when given, the
// certificates of one extra CA file.
#include <chrono>
#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrova {

struct TlsTrust {
  std::string extra_ca_file;   // empty: none
  std::string system_ca_file;  // empty: libcurl's own system bundle
};

struct HttpTransferRequest {
  std::string method;  // upper case, already checked
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  std::chrono::seconds timeout{30};
};

struct HttpTransferResponse {
  long status = 0;
  std::map<std::string, std::string> headers;  // lower-case names of the final response
  std::string body;                            // raw bytes
};

// Error texts carry libcurl's description of what failed, never a request header.
[[nodiscard]] std::expected<HttpTransferResponse, std::string> perform_http_transfer(
    const HttpTransferRequest& request, const TlsTrust& trust, std::size_t body_limit);

}  // namespace kestrova
