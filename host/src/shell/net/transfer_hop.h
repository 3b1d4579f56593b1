#pragma once
// One transfer as the transfer thread keeps it, and the set-up of its easy handle for each hop
// (the first request and every redirect). Transfer thread only.
#include <chrono>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>

#include "shell/net/curl_handles.h"
#include "shell/net/redirect.h"
#include "shell/net/tls_stores.h"
#include "shell/net/transfer.h"

namespace kestrova {

enum class HopPhase {
  head,      // reading a response head (interim answers included)
  redirect,  // a redirect's head is in: its body is read and dropped
  body,      // the final response: its body goes to on_chunk or is collected
};

struct TransferJob {
  std::uint64_t id = 0;
  TransferRequest request;  // as started; its callbacks are used for every hop
  TransferCompletion done;
  TransferPost post;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  CurlEasy easy;
  bool in_multi = false;
  bool paused = false;
  int redirects = 0;

  // The hop under way.
  std::string url;
  HopRequest hop;
  CurlHeaderList header_list;
  HopPhase phase = HopPhase::head;
  long status = 0;
  std::map<std::string, std::string> headers;  // of the response being read
  bool head_delivered = false;
  TransferHead head;
  std::string collected;
  std::optional<TransferError> local_error;  // set by a callback that stopped the transfer
  char error_buffer[CURL_ERROR_SIZE] = {};
};

// Resets the easy handle and sets it up for the hop at job.url. Fails when libcurl refuses an
// option, when the time is up, or when the CA store cannot be loaded.
[[nodiscard]] std::expected<void, TransferError> configure_hop(TransferJob& job, TlsStores& stores,
                                                               std::chrono::steady_clock::time_point now);

// Fills job.head from what the handle knows now (status, final address, declared length).
void fill_head(TransferJob& job);

// The error of a hop that libcurl ended with `code`.
[[nodiscard]] TransferError transfer_error(const TransferJob& job, CURLcode code);

}  // namespace kestrova
