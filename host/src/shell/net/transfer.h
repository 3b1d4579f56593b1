#pragma once
// HTTP(S) transfers, run by libcurl's multi interface on one thread of their own: a transfer that
// hangs never holds up another one, nor the host's worker pool. Connections, TLS sessions and the
// loaded CA stores are kept and reused from one transfer to the next.
//
// Threads:
//   - start(), Transfer::cancel() and Transfer::resume() may be called from any thread.
//   - The redirect policy, on_head and on_chunk run on the transfer thread, one transfer at a
//     time: keep them short (hand slow work elsewhere and pause, see ChunkAction::pause).
//   - The completion runs exactly once: through `post` when one is given (e.g. post_to_main), or
//     on the transfer thread otherwise. After it, none of the request's callbacks runs again.
//
// A streamed download, for example:
//   TransferRequest request;
//   request.url = address;
//   // request.redirect stays empty: only the engine's own rule (http and https hops, at most 10)
//   request.limits.total_timeout = {};                // no overall limit; connect and low-speed stay
//   request.on_head = [](const TransferHead& head) { return head.status / 100 == 2; };
//   request.on_chunk = [&file](std::span<const char> chunk) {
//     return file.write(chunk) ? ChunkAction::next : ChunkAction::abort;
//   };
//   Transfer transfer = engine.start(std::move(request), [](TransferOutcome outcome) { ... }, post);
// The body is never held whole: each chunk (at most 16 KiB) is handed over and dropped.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova {

// Bounds of one transfer. Zero durations mean "no limit" (not for connect_timeout).
struct TransferLimits {
  std::chrono::milliseconds connect_timeout{15000};  // per connection attempt
  // Aborts when fewer than low_speed_bytes arrive (or leave) per second for low_speed_time,
  // waiting for an answer included.
  long low_speed_bytes = 1;
  std::chrono::seconds low_speed_time{30};
  std::chrono::milliseconds total_timeout{0};  // the whole transfer, every redirect hop included
  int max_redirects = 10;
  std::size_t body_limit = 0;  // collected bodies only (no on_chunk); 0: none
};

// One redirect the server asks for. `to` is absolute, resolved against `from`.
struct RedirectHop {
  std::string from;
  std::string to;
  long status = 0;
};
// Returns an error text to refuse the hop: the transfer then fails with that text. The engine
// itself follows only http and https hops, and at most limits.max_redirects of them.
using RedirectPolicy = std::function<std::expected<void, std::string>(const RedirectHop& hop)>;

// The head of the final response (after redirects).
struct TransferHead {
  long status = 0;
  std::map<std::string, std::string> headers;  // lower-case names; repeated headers joined by ", "
  std::string url;                             // the address that answered
  std::optional<std::uint64_t> content_length;
};

enum class ChunkAction {
  next,   // the chunk is taken; go on reading
  pause,  // the chunk is NOT taken: it is offered again after Transfer::resume()
  abort,  // stop the transfer; it fails with TransferError::Kind::aborted
};

struct TransferRequest {
  std::string method = "GET";  // upper case
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  bool accept_compressed = false;  // ask for gzip/deflate/br and decode them
  TransferLimits limits;
  RedirectPolicy redirect;  // empty: every http and https hop is followed
  // The final response's head, before its body. Return false to stop: the transfer then fails
  // with TransferError::Kind::stopped and no chunk is read.
  std::function<bool(const TransferHead& head)> on_head;
  // Each piece of the final response's body, in order. Empty: the body is collected into
  // TransferResult::body (up to limits.body_limit).
  std::function<ChunkAction(std::span<const char> chunk)> on_chunk;
};

struct TransferResult {
  TransferHead head;
  std::string body;  // the collected body; empty when on_chunk took it
};

struct TransferError {
  enum class Kind {
    refused,    // an option or a redirect hop was refused before any byte went out for it
    failed,     // connection, TLS, protocol or local failure
    timed_out,  // connect, low-speed or total time-out
    too_large,  // the collected body passed limits.body_limit
    stopped,    // on_head returned false
    aborted,    // on_chunk returned ChunkAction::abort
    cancelled,  // Transfer::cancel(), or the engine ended first
  };
  Kind kind = Kind::failed;
  std::string text;  // never holds a request header
};

using TransferOutcome = std::expected<TransferResult, TransferError>;
using TransferCompletion = std::function<void(TransferOutcome outcome)>;
using TransferPost = std::function<void(std::function<void()> task)>;

class TransferEngine;

// The caller's handle on one started transfer; copies refer to the same transfer. Dropping it
// does not stop the transfer.
class Transfer {
 public:
  Transfer() = default;
  // Ends the transfer with TransferError::Kind::cancelled, unless it has ended already.
  void cancel() const;
  // Offers the chunk that on_chunk paused again.
  void resume() const;

 private:
  friend class TransferEngine;
  struct Link;
  explicit Transfer(std::shared_ptr<Link> link) : link_(std::move(link)) {}
  std::shared_ptr<Link> link_;
};

// The certificates transfers trust: the system's CAs, plus one extra CA for one host only (the
// service API's host in builds that talk to a stand-in with its own test CA).
struct TlsTrust {
  std::string extra_ca_pem;    // PEM text; empty: none
  std::string extra_ca_host;   // the only host name the extra CA is trusted for
  std::string system_ca_file;  // empty: libcurl's own system bundle and folder
};

// Whether connections to `host` trust the extra CA (host names compared without case).
[[nodiscard]] bool extra_ca_trusted_for(const TlsTrust& trust, std::string_view host);

class TransferEngine {
 public:
  explicit TransferEngine(TlsTrust trust);
  TransferEngine(const TransferEngine&) = delete;
  TransferEngine& operator=(const TransferEngine&) = delete;
  TransferEngine(TransferEngine&&) = delete;
  TransferEngine& operator=(TransferEngine&&) = delete;
  // Cancels what still runs (their completions run with Kind::cancelled) and joins the thread.
  ~TransferEngine();

  // The transfer thread and libcurl start with the first transfer, not before.
  Transfer start(TransferRequest request, TransferCompletion done, TransferPost post = {});

  struct Core;  // the transfer thread's side (transfer_engine.cpp)

 private:
  std::shared_ptr<Core> core_;
};

// A redirect policy that follows only http and https hops and never goes from https to http.
[[nodiscard]] std::expected<void, std::string> refuse_https_downgrade(const RedirectHop& hop);

}  // namespace kestrova
