#pragma once
// Stands in for the main thread's loop: post_to_main() queues tasks here and the test thread,
// marked as the main thread, runs them while it waits for a condition.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "shell/bridge/reply.h"
#include "shell/json.h"
#include "shell/main_thread.h"

namespace kestrova::testing {

class MainQueue {
 public:
  MainQueue() {
    mark_main_thread();
    set_main_thread_poster([this](MainThreadTask task) {
      {
        const std::scoped_lock lock(mutex_);
        tasks_.push_back(std::move(task));
      }
      ready_.notify_all();
    });
  }
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;
  MainQueue(MainQueue&&) = delete;
  MainQueue& operator=(MainQueue&&) = delete;
  // Tasks still queued are dropped, never run.
  ~MainQueue() { set_main_thread_poster(nullptr); }

  // Runs queued tasks until `done` holds; false if it still does not after `cap`.
  template <class Pred>
  bool run_until(Pred done, std::chrono::milliseconds cap = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + cap;
    while (!done()) {
      MainThreadTask task;
      {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) return done();
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
    return true;
  }

  // Waits, without running anything, until at least `count` tasks are queued.
  bool wait_queued(std::size_t count, std::chrono::milliseconds cap = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    return ready_.wait_for(lock, cap, [&] { return tasks_.size() >= count; });
  }

  // Runs what is queued now, without waiting for more.
  void drain() {
    for (;;) {
      MainThreadTask task;
      {
        const std::scoped_lock lock(mutex_);
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<MainThreadTask> tasks_;
};

// The answer of one page call, recorded on the main thread as the real bridge would see it.
struct Answer {
  bool answered = false;
  bool ok = false;
  Json value;

  Reply reply() {
    return Reply([this](bool is_ok, Json v) {
      post_to_main([this, is_ok, v = std::move(v)] {
        answered = true;
        ok = is_ok;
        value = v;
      });
    });
  }
  [[nodiscard]] std::string error() const {
    return !ok && value.is_string() ? value.get<std::string>() : std::string();
  }
};

}  // namespace kestrova::testing
