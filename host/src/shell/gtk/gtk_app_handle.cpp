#include "shell/gtk/gtk_app_handle.h"

#include <unistd.h>

#include <boost/asio/post.hpp>
#include <cstdio>
#include <exception>
#include <utility>

#include "shell/bridge/page_router.h"
#include "shell/main_thread.h"

namespace kestrova::gtk {

void GtkAppHandle::emit(const std::string& event, const Json& payload, const std::string& source_label) {
  if (on_main_thread()) {
    if (router_) router_->emit(event, payload, source_label);
    return;
  }
  post_to_main([this, event, payload, source_label] {
    if (router_) router_->emit(event, payload, source_label);
  });
}

void GtkAppHandle::spawn(std::function<void()> work) {
  boost::asio::post(workers_, [work = std::move(work)] {
    // Work must not throw across threads; if it does anyway, the process goes on.
    try {
      work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kestrova-assistant: a background task failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "kestrova-assistant: a background task failed\n");
    }
  });
}

void GtkAppHandle::exit(int code) { end_process(code); }

void end_process(int code) {
  std::fflush(nullptr);
  // No static destructors or atexit handlers: worker threads may still run, and WebKit's child
  // processes end on their own when our end of their connection closes.
  ::_exit(code);
}

}  // namespace kestrova::gtk
