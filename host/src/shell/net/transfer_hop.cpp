/*
 * Sets up a libcurl easy handle for each hop of a transfer and reads what comes back through its
 * header and write callbacks. configure_hop clears the job's per-hop state and resets the handle.
 * It also points PRIVATE, HEADERDATA and WRITEDATA at the same TransferJob, so on_header and
 * on_body work on it directly. on_header collects the status and headers until the blank line,
 * where head_complete chooses between an interim answer, a redirect to follow, or the final head
 * for on_head. The phase it sets tells on_body whether to drop, stream or collect the body. A
 * callback that stops the hop leaves its reason in job.local_error; otherwise transfer_error maps
 * libcurl's code.
 */
#include "shell/net/transfer_hop.h"

#include "shell/ascii_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <span>
#include <string_view>

namespace kestrova {
namespace {

using Kind = TransferError::Kind;

// Strips spaces, tabs, CR and LF at both ends, so " text/html\r\n" becomes "text/html". Text that
// is all whitespace gives an empty string.
std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// "HTTP/1.1 302 Found", "HTTP/2 200": the status number, or 0.
long status_of(std::string_view line) {
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return 0;
  long status = 0;
  const std::string_view rest = line.substr(space + 1);
  // For "HTTP/1.1 302 Found" the rest is "302 Found", and from_chars stops at the space with 302.
  // A line with no space, or no digits after it, gives 0.
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), status);
  return ec == std::errc() && end != rest.data() ? status : 0;
}

// The end of one response head: an interim answer, a redirect to follow, or the final head,
// which goes to on_head. False stops the transfer.
bool head_complete(TransferJob& job) {
  // A status of 0 means the status line could not be read, so libcurl's own response code is used
  // instead.
  if (job.status == 0) curl_easy_getinfo(job.easy.get(), CURLINFO_RESPONSE_CODE, &job.status);
  if (job.status < 200) return true;  // "100 Continue" and the like: the real head follows
  // A redirect status without a Location header is not followed; it goes on to on_head as the
  // final head.
  if (is_followed_redirect(job.status) && job.headers.contains("location")) {
    job.phase = HopPhase::redirect;
    return true;
  }
  job.phase = HopPhase::body;
  fill_head(job);
  job.head_delivered = true;
  if (!job.request.on_head) return true;
  std::string failure = "the receiver stopped the transfer after the response head";
  bool go = false;
  try {
    // If on_head throws, go stays false and the failure text carries the exception's message.
    go = job.request.on_head(job.head);
  } catch (const std::exception& e) {
    failure = std::string("the receiver of the response head failed: ") + e.what();
  }
  // Returning false makes on_header return 0, which libcurl turns into an error ending the hop.
  // hop_done then reports local_error as stopped.
  if (!go) job.local_error = TransferError{Kind::stopped, failure};
  return go;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& job = *static_cast<TransferJob*>(user);
  const std::size_t n = size * count;
  // Once the head has ended, later header lines (trailers) are taken but not recorded.
  if (job.phase != HopPhase::head) return n;  // trailers after a body
  const std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    // Each status line starts a new response. Clearing the headers keeps those of a "100 Continue"
    // out of the final head.
    job.headers.clear();
    job.status = status_of(line);
    return n;
  }
  if (line == "\r\n" || line == "\n") return head_complete(job) ? n : 0;
  const auto colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return n;
  std::string name = ascii_lower(line.substr(0, colon));
  std::string value = trim(line.substr(colon + 1));
  // Repeated names are joined, so "Vary: a" and then "Vary: b" give "a, b".
  auto [it, inserted] = job.headers.try_emplace(std::move(name), value);
  if (!inserted) it->second += ", " + value;
  return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& job = *static_cast<TransferJob*>(user);
  const std::size_t n = size * count;
  if (job.phase != HopPhase::body) return n;  // a redirect's body is dropped
  if (job.request.on_chunk) {
    // Starts as abort, so an on_chunk that throws aborts the transfer with the exception's text.
    ChunkAction action = ChunkAction::abort;
    std::string failure = "the receiver aborted the transfer";
    try {
      action = job.request.on_chunk(std::span<const char>(data, n));
    } catch (const std::exception& e) {
      failure = std::string("the receiver of the body failed: ") + e.what();
    }
    switch (action) {
      case ChunkAction::next:
        return n;
      case ChunkAction::pause:
        job.paused = true;
        // libcurl keeps this chunk and offers it again after curl_easy_pause(CURLPAUSE_CONT),
        // which take_commands calls when a resume arrives.
        return CURL_WRITEFUNC_PAUSE;
      case ChunkAction::abort:
        break;
    }
    job.local_error = TransferError{Kind::aborted, failure};
    return 0;
  }
  const std::size_t limit = job.request.limits.body_limit;
  // The limit applies to the total collected so far. With a limit of 1000, 900 bytes collected and
  // a 200-byte chunk, 1100 > 1000 fails and none of the chunk is kept. A chunk that brings the
  // total to exactly 1000 is accepted.
  if (limit != 0 && job.collected.size() + n > limit) {
    job.local_error = TransferError{
        Kind::too_large, "the response body is larger than the limit of " + std::to_string(limit) + " bytes"};
    return 0;
  }
  job.collected.append(data, n);
  return n;
}

// Sets options and remembers the first one libcurl refuses: a transfer never runs with less
// protection than asked for.
class Options {
 public:
  explicit Options(CURL* handle) : handle_(handle) {}
  template <typename T>
  void set(CURLoption option, T value, const char* name) {
    // After the first refusal no further option is set, and the refused option's name is kept for
    // configure_hop's error text.
    if (!refused_ && curl_easy_setopt(handle_, option, value) != CURLE_OK) refused_ = name;
  }
  [[nodiscard]] const char* refused() const { return refused_; }

 private:
  CURL* handle_;
  const char* refused_ = nullptr;
};

std::string host_of(const std::string& url) {
  const CurlUrl parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  std::string host = curl_url_part(parsed.get(), CURLUPART_HOST).value_or("");
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return host;
}

bool build_header_list(TransferJob& job) {
  // A fresh list for every hop, since the headers given to libcurl must stay valid while the hop
  // runs.
  job.header_list = CurlHeaderList();
  bool has_content_type = false;
  for (const auto& [name, value] : job.hop.headers) {
    has_content_type = has_content_type || equals_ignoring_ascii_case(name, "content-type");
    // A false return reaches configure_hop, which reports it as out of memory.
    if (!job.header_list.append(name + ": " + value)) return false;
  }
  // No "Expect: 100-continue" round trip before larger bodies; a body-less POST gets no made-up
  // form content type.
  if (!job.header_list.append("Expect:")) return false;
  if (!job.hop.body && !has_content_type && !job.header_list.append("Content-Type:")) return false;
  return true;
}

void set_method(Options& o, const HopRequest& hop) {
  // GET and HEAD without a body, and other body-less methods except POST, are sent with no
  // payload. Every other case goes through POSTFIELDS, including a POST without a body (size 0)
  // and, for example, a PUT with one.
  if (hop.method == "GET" && !hop.body) {
    o.set(CURLOPT_HTTPGET, 1L, "HTTPGET");
  } else if (hop.method == "HEAD" && !hop.body) {
    o.set(CURLOPT_NOBODY, 1L, "NOBODY");
  } else if (!hop.body && hop.method != "POST") {
    o.set(CURLOPT_CUSTOMREQUEST, hop.method.c_str(), "CUSTOMREQUEST");
  } else {
    // A static empty string, so the pointer passed to POSTFIELDS stays valid for the whole hop;
    // the body itself lives in job.hop.
    static const std::string no_body;
    const std::string& payload = hop.body ? *hop.body : no_body;
    if (hop.method != "POST") o.set(CURLOPT_CUSTOMREQUEST, hop.method.c_str(), "CUSTOMREQUEST");
    // The size is set before the data, so the body is sent by length and may contain zero bytes.
    o.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()), "POSTFIELDSIZE_LARGE");
    o.set(CURLOPT_POSTFIELDS, payload.data(), "POSTFIELDS");
  }
}

}  // namespace

std::expected<void, TransferError> configure_hop(TransferJob& job, TlsStores& stores,
                                                 std::chrono::steady_clock::time_point now) {
  CURL* h = job.easy.get();
  // The reset drops every option of the previous hop. Each field below is cleared with it so
  // nothing from a redirect's response carries over.
  curl_easy_reset(h);
  job.phase = HopPhase::head;
  job.status = 0;
  job.headers.clear();
  job.head_delivered = false;
  job.head = TransferHead{};
  job.collected.clear();
  job.local_error.reset();
  job.paused = false;
  // Emptied so transfer_error can tell whether libcurl wrote a message during this hop.
  job.error_buffer[0] = '\0';

  const TransferLimits& limits = job.request.limits;
  std::chrono::milliseconds total{0};
  if (job.deadline) {
    // The time left for this hop. A deadline 4.2 s away gives TIMEOUT_MS 4200. One already passed
    // fails as timed_out before anything goes out. With no deadline total stays 0, which libcurl
    // takes as no limit.
    total = std::chrono::duration_cast<std::chrono::milliseconds>(*job.deadline - now);
    if (total.count() <= 0) return std::unexpected(TransferError{Kind::timed_out, "the transfer timed out"});
  }
  if (!build_header_list(job)) return std::unexpected(TransferError{Kind::failed, "out of memory"});

  Options o(h);
  o.set(CURLOPT_PRIVATE, static_cast<void*>(&job), "PRIVATE");
  o.set(CURLOPT_ERRORBUFFER, job.error_buffer, "ERRORBUFFER");
  o.set(CURLOPT_URL, job.url.c_str(), "URL");
  o.set(CURLOPT_PROTOCOLS_STR, "http,https", "PROTOCOLS_STR");
  o.set(CURLOPT_FOLLOWLOCATION, 0L, "FOLLOWLOCATION");  // each hop is checked here, not by libcurl
  o.set(CURLOPT_NOSIGNAL, 1L, "NOSIGNAL");
  o.set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count()), "CONNECTTIMEOUT_MS");
  o.set(CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes, "LOW_SPEED_LIMIT");
  o.set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.low_speed_time.count()), "LOW_SPEED_TIME");
  o.set(CURLOPT_TIMEOUT_MS, static_cast<long>(total.count()), "TIMEOUT_MS");
  o.set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L, "SUPPRESS_CONNECT_HEADERS");
  if (job.request.accept_compressed) o.set(CURLOPT_ACCEPT_ENCODING, "", "ACCEPT_ENCODING");
  o.set(CURLOPT_SSL_VERIFYPEER, 1L, "SSL_VERIFYPEER");
  o.set(CURLOPT_SSL_VERIFYHOST, 2L, "SSL_VERIFYHOST");
  // A CA store is needed only for https. The extra CA is offered only when this hop's host is the
  // one it is trusted for.
  if (url_scheme(job.url) == "https") {
    auto store = stores.store_for(host_of(job.url));
    if (!store) return std::unexpected(TransferError{Kind::failed, store.error()});
    // The CA stores are loaded once (TlsStores) instead of by every connection.
    o.set(CURLOPT_CAINFO, static_cast<char*>(nullptr), "CAINFO");
    o.set(CURLOPT_CAPATH, static_cast<char*>(nullptr), "CAPATH");
    o.set(CURLOPT_SSL_CTX_FUNCTION, &install_cert_store, "SSL_CTX_FUNCTION");
    o.set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(*store), "SSL_CTX_DATA");
  }
  o.set(CURLOPT_HEADERFUNCTION, &on_header, "HEADERFUNCTION");
  o.set(CURLOPT_HEADERDATA, static_cast<void*>(&job), "HEADERDATA");
  o.set(CURLOPT_WRITEFUNCTION, &on_body, "WRITEFUNCTION");
  o.set(CURLOPT_WRITEDATA, static_cast<void*>(&job), "WRITEDATA");
  o.set(CURLOPT_HTTPHEADER, job.header_list.get(), "HTTPHEADER");
  // Only for collected bodies: libcurl can then refuse a body whose declared length is too large,
  // ending with CURLE_FILESIZE_EXCEEDED, which transfer_error turns into too_large.
  if (!job.request.on_chunk && limits.body_limit != 0) {
    o.set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.body_limit), "MAXFILESIZE_LARGE");
  }
  set_method(o, job.hop);
  // Any refused option fails the whole hop, so it never runs with part of its settings.
  if (const char* refused = o.refused()) {
    return std::unexpected(
        TransferError{Kind::refused, std::string("libcurl refused the transfer option ") + refused});
  }
  return {};
}

void fill_head(TransferJob& job) {
  if (job.status == 0) curl_easy_getinfo(job.easy.get(), CURLINFO_RESPONSE_CODE, &job.status);
  job.head.status = job.status;
  job.head.headers = job.headers;
  char* url = nullptr;
  curl_easy_getinfo(job.easy.get(), CURLINFO_EFFECTIVE_URL, &url);
  // Falls back to the hop's own URL when libcurl gives no effective URL.
  job.head.url = url ? url : job.url;
  job.head.content_length.reset();
  if (const auto it = job.headers.find("content-length"); it != job.headers.end()) {
    std::uint64_t length = 0;
    const std::string& text = it->second;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
    // The whole value must be digits. "12abc", or the joined "10, 10" from a repeated header,
    // leaves content_length empty.
    if (ec == std::errc() && end == text.data() + text.size()) job.head.content_length = length;
  }
}

TransferError transfer_error(const TransferJob& job, CURLcode code) {
  if (code == CURLE_FILESIZE_EXCEEDED) {
    return TransferError{Kind::too_large, "the response body is larger than the limit of " +
                                              std::to_string(job.request.limits.body_limit) + " bytes"};
  }
  // libcurl's own message in the error buffer is preferred, as it is more specific than the
  // generic text for the code.
  const std::string detail =
      job.error_buffer[0] != '\0' ? std::string(job.error_buffer) : curl_easy_strerror(code);
  // A time-out becomes timed_out, a scheme outside http and https becomes refused, and every other
  // code becomes failed.
  const Kind kind = code == CURLE_OPERATION_TIMEDOUT     ? Kind::timed_out
                    : code == CURLE_UNSUPPORTED_PROTOCOL ? Kind::refused
                                                         : Kind::failed;
  return TransferError{kind, detail};
}

}  // namespace kestrova
