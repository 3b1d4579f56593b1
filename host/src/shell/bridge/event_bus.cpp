/*
 * Keeps one flat, registration-ordered list of listeners, each tied to the page that registered
 * it. An emission becomes one PageSink delivery per matching listener. Listeners are removed by
 * page and id, or for a whole page at once. Every method first checks that it runs on the main
 * thread.
 */
#include "shell/bridge/event_bus.h"

#include <algorithm>
#include <utility>

#include "shell/main_thread.h"

namespace kestrova {

ListenerId EventBus::listen(PageId page, std::string event, std::optional<std::string> target) {
  require_main_thread("EventBus::listen");
  // The id is post-incremented, so the first listener gets 1 and 0 is never an id.
  const ListenerId id = next_id_++;
  listeners_.push_back(Listener{id, page, std::move(event), std::move(target)});
  return id;
}

void EventBus::unlisten(PageId page, ListenerId id) {
  require_main_thread("EventBus::unlisten");
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == id && l.page == page; });
}

void EventBus::page_gone(PageId page) {
  require_main_thread("EventBus::page_gone");
  std::erase_if(listeners_, [&](const Listener& l) { return l.page == page; });
}

void EventBus::emit(const std::string& event, const Json& payload, const std::string& source_label) {
  require_main_thread("EventBus::emit");
  // Collect first: a delivery may lead to listeners being added or removed.
  std::vector<std::pair<PageId, ListenerId>> targets;
  for (const auto& l : listeners_) {
    // The target is compared exactly with the emitting window's label: a listener targeted at
    // "main" misses an emission from "settings".
    if (l.event == event && (!l.target || *l.target == source_label)) targets.emplace_back(l.page, l.id);
  }
  for (const auto& [page, id] : targets) {
    // A listener removed by an earlier delivery in this loop is skipped. One added during the loop
    // waits for the next emission.
    const bool still_listening =
        std::ranges::any_of(listeners_, [id = id](const Listener& l) { return l.id == id; });
    if (!still_listening) continue;
    const Json data = {{"event", event}, {"id", id}, {"payload", payload}, {"windowLabel", source_label}};
    // The sink's result is ignored, so a page that has gone simply gets nothing.
    sink_.deliver(page, "event", data);
  }
}

}  // namespace kestrova
