#include "shell/main_thread.h"

#include <mutex>
#include <thread>
#include <utility>

namespace kestrova {
namespace {
std::mutex poster_mutex;
std::function<void(MainThreadTask)> poster;  // guarded by poster_mutex
std::thread::id main_id;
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

void mark_main_thread() { main_id = std::this_thread::get_id(); }
bool on_main_thread() { return std::this_thread::get_id() == main_id; }

}  // namespace kestrova
