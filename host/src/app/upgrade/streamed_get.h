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

// Bounds that keep a dead, stalled or trickling server from holding a transfer for good.
struct TransferBounds {
  std::chrono::seconds connect_timeout{30};
  long low_speed_bytes_per_second = 1024;      // an average below this ...
  std::chrono::seconds low_speed_time{60};     // ... over this long ends the transfer
  std::chrono::milliseconds total_timeout{0};  // the whole transfer; 0: no overall limit
  long max_redirects = 10;
};

enum class TransferEnd { completed, stopped_by_handler };

// Why a transfer failed: the text for diagnostics, and whether a bound above ended it.
struct TransferFailure {
  std::string text;
  bool timed_out = false;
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
  // no headers of its own, and calls the handler on the calling thread. Returns how the transfer
  // ended, or what failed (connection, TLS, redirect limit, time-out, a body cut short).
  [[nodiscard]] virtual std::expected<TransferEnd, TransferFailure> get(
      const std::string& url, const TransferBounds& bounds, const StreamedGetHandler& handler) = 0;
};

}  // namespace kestrova::upgrade
