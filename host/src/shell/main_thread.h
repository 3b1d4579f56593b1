#pragma once
// Work from other threads reaches the main thread only through this one function.
#include <functional>

namespace kestrova {

using MainThreadTask = std::function<void()>;

// Runs task on the main thread's loop. Callable from any thread. Set by the running shell;
// tests install their own with set_main_thread_poster.
void post_to_main(MainThreadTask task);
void set_main_thread_poster(std::function<void(MainThreadTask)> poster);
[[nodiscard]] bool on_main_thread();
void mark_main_thread();

// Ends the process with a message naming `where` when called off the main thread. A thread id
// comparison, so it stays on in every build: touching GTK, WebKit or main-thread state from
// another thread is a bug that must not run on silently.
void require_main_thread(const char* where);

}  // namespace kestrova
