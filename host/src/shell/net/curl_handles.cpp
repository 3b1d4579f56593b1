/*
 * Copies parts of a libcurl-parsed URL into owned strings, and runs libcurl's process-wide set-up
 * once, however many threads call it.
 */
#include "shell/net/curl_handles.h"

#include <mutex>

namespace kestrova {

std::optional<std::string> curl_url_part(CURLU* url, CURLUPart part, unsigned int flags) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

void ensure_curl_global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace kestrova
