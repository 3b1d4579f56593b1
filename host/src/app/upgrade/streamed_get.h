#pragma once
// The transfer an installer download needs: one GET whose body arrives as a stream of chunks.
// Kept narrow so the transfer underneath can change without touching the download's logic.
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace kestrova::upgrade {

struct StreamedGetHandler {
  // The head of the final response (after redirects), once, before any chunk: its status and
  // its declared length (nullopt without Content-Length). Return false to end the transfer.
  std::function<bool(long status, std::optional<std::uint64_t> declared_length)> on_head;
  // The body's chunks in order; the next chunk is read only after this one returned. Return
  // false to end the transfer.
  std::function<bool(std::span<const char> chunk)> on_chunk;
};

// Bounds that keep a dead, stalled, trickling or endless server from holding a transfer for good.
struct TransferBounds {
  std::chrono::seconds connect_timeout{30};
  // The body is given up when the trailing rate_window brought fewer than
  // least_bytes_per_second × rate_window bytes, counted from one window after the body began
  // (see RateWindow). Before the body, a window in which nothing at all arrives ends the transfer.
  long least_bytes_per_second = 1024;
  std::chrono::seconds rate_window{60};
  std::chrono::milliseconds total_timeout{0};  // the whole transfer; 0: no overall limit
  long max_redirects = 10;
  // A body is given up once it passes its declared length, or this many bytes without one.
  std::uint64_t body_limit_without_length = std::uint64_t{1} << 30;
};

enum class TransferEnd { completed, stopped_by_handler };

// Why a transfer failed: the text for diagnostics, and whether a bound above gave it up (a
// time-out, the rate rule or the body's length) rather than the connection or the server.
struct TransferFailure {
  std::string text;
  bool abandoned = false;
};

class StreamedGet {
 public:
  StreamedGet() = default;
  StreamedGet(const StreamedGet&) = delete;
  StreamedGet& operator=(const StreamedGet&) = delete;
  StreamedGet(StreamedGet&&) = delete;
  StreamedGet& operator=(StreamedGet&&) = delete;
  virtual ~StreamedGet() = default;

  // Performs a GET of an http or https address (redirects too) within `bounds`, with no body and
  // no headers of its own, and calls the handler on the calling thread. When the handler says no,
  // the transfer is cancelled at once. Returns how the transfer ended, or what failed
  // (connection, TLS, redirect limit, a bound, a body cut short).
  [[nodiscard]] virtual std::expected<TransferEnd, TransferFailure> get(
      const std::string& url, const TransferBounds& bounds, const StreamedGetHandler& handler) = 0;
};

}  // namespace kestrova::upgrade
