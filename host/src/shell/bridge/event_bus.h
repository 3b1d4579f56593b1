#pragma once
// Named events between pages and from the host to pages. A page listens for an event, either from
// any window or only from one window's label; an emission names the window it comes from and
// reaches every listener whose target is absent or is that window. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/bridge/page.h"
#include "shell/json.h"

namespace kestrova {

using ListenerId = std::uint64_t;

class EventBus {
 public:
  explicit EventBus(PageSink& sink) : sink_(sink) {}
  EventBus(const EventBus&) = delete;
  EventBus& operator=(const EventBus&) = delete;
  EventBus(EventBus&&) = delete;
  EventBus& operator=(EventBus&&) = delete;
  ~EventBus() = default;

  // Ids are never reused while the bus lives.
  ListenerId listen(PageId page, std::string event, std::optional<std::string> target);
  // Only the page that registered a listener may remove it; anything else is ignored.
  void unlisten(PageId page, ListenerId id);
  void page_gone(PageId page);
  // Delivers {event, id, payload, windowLabel} as kind "event" to the matching listeners, in the
  // order they were registered. Pages that have gone simply miss it.
  void emit(const std::string& event, const Json& payload, const std::string& source_label);

 private:
  struct Listener {
    ListenerId id;
    PageId page;
    std::string event;
    std::optional<std::string> target;
  };
  PageSink& sink_;
  std::vector<Listener> listeners_;  // in registration order
  ListenerId next_id_ = 1;
};

}  // namespace kestrova
