#pragma once
// Small owning wrappers for libcurl handles, so no path through a transfer leaks one.
#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

namespace kestrova {

struct CurlEasyDeleter {
  void operator()(CURL* h) const noexcept { curl_easy_cleanup(h); }
};
struct CurlUrlDeleter {
  void operator()(CURLU* h) const noexcept { curl_url_cleanup(h); }
};
struct CurlMultiDeleter {
  void operator()(CURLM* h) const noexcept { curl_multi_cleanup(h); }
};
struct CurlSlistDeleter {
  void operator()(curl_slist* l) const noexcept { curl_slist_free_all(l); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

// A header list that can grow; append() keeps ownership on failure.
class CurlHeaderList {
 public:
  bool append(const std::string& line) {
    curl_slist* grown = curl_slist_append(list_.get(), line.c_str());
    if (grown == nullptr) return false;
    (void)list_.release();
    list_.reset(grown);
    return true;
  }
  [[nodiscard]] curl_slist* get() const { return list_.get(); }

 private:
  std::unique_ptr<curl_slist, CurlSlistDeleter> list_;
};

// Reads one part of a parsed URL; nullopt when the part is absent.
std::optional<std::string> curl_url_part(CURLU* url, CURLUPart part, unsigned int flags = 0);

// libcurl's process-wide set-up, done once before the first handle is made.
void ensure_curl_global_init();

}  // namespace kestrova
