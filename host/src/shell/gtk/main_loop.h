#pragma once
// The GTK main loop as the shell's "post to main" target.
#include <chrono>
#include <expected>
#include <functional>
#include <string>

namespace kestrova::gtk {

// Opens the display; the error names the display that could not be opened.
[[nodiscard]] std::expected<void, std::string> open_display();

// Runs `task` on the main loop once `delay` has passed. Main thread only.
void run_after(std::chrono::milliseconds delay, std::function<void()> task);

// Marks this thread as the main thread and routes post_to_main to the default main context.
void install_main_thread_poster();

}  // namespace kestrova::gtk
