#pragma once
// A page is one load of one window's web view. Host-to-page traffic is addressed to a page, not
// to a window, so nothing reaches a page that has gone (reloaded, or its window destroyed).
#include <cstdint>
#include <string>

#include "shell/json.h"

namespace kestrova {

using PageId = std::uint64_t;

struct PageRef {
  PageId id = 0;
  std::string label;  // the window the page runs in
};

// Delivers a message to a page's injected bridge: kind "event" or a plugin's own kind ("websocket").
// Main thread only. Returns false when the page is gone.
class PageSink {
 public:
  PageSink() = default;
  PageSink(const PageSink&) = delete;
  PageSink& operator=(const PageSink&) = delete;
  PageSink(PageSink&&) = delete;
  PageSink& operator=(PageSink&&) = delete;
  virtual ~PageSink() = default;
  virtual bool deliver(PageId page, const std::string& kind, const Json& data) = 0;
};

}  // namespace kestrova
