#include "shell/main_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace kestrova {
namespace {
std::mutex poster_mutex;
std::function<void(MainThreadTask)> poster;  // guarded by poster_mutex

// A function-local static: marking may happen during static initialisation (tests do), before a
// namespace-scope variable of this file would be initialised.
std::atomic<std::thread::id>& main_id() {
  static std::atomic<std::thread::id> id;
  return id;
}
}  // namespace

void set_main_thread_poster(std::function<void(MainThreadTask)> p) {
  const std::scoped_lock lock(poster_mutex);
  poster = std::move(p);
}

void post_to_main(MainThreadTask task) {
  std::function<void(MainThreadTask)> p;
  {
    const std::scoped_lock lock(poster_mutex);
    p = poster;
  }
  if (p) p(std::move(task));
}

void mark_main_thread() { main_id().store(std::this_thread::get_id()); }
bool on_main_thread() { return std::this_thread::get_id() == main_id().load(); }

void require_main_thread(const char* where) {
  if (on_main_thread()) return;
  std::fprintf(stderr, "kestrova-assistant: %s was called off the main thread\n", where);
  std::fflush(stderr);
  std::abort();
}

}  // namespace kestrova
