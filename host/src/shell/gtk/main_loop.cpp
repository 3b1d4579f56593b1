/*
 * Ties the shell to the GTK main loop: opens the display, runs delayed tasks on timeout sources
 * and posted tasks on idle sources. Each task is boxed on the heap, runs once, and is deleted by
 * its source's destroy notify.
 */
#include "shell/gtk/main_loop.h"

#include <gtk/gtk.h>

#include <memory>
#include <utility>

#include "shell/main_thread.h"

namespace kestrova::gtk {

std::expected<void, std::string> open_display() {
  int argc = 0;
  char** argv = nullptr;
  // Initialized with no command-line arguments; on failure the error names DISPLAY, or nothing
  // when it is unset.
  if (gtk_init_check(&argc, &argv)) return {};
  const char* name = g_getenv("DISPLAY");
  return std::unexpected("cannot open display: " + std::string(name ? name : ""));
}

void run_after(std::chrono::milliseconds delay, std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // One run only; removing the source calls the destroy notify, which deletes the box.
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void install_main_thread_poster() {
  mark_main_thread();
  set_main_thread_poster([](MainThreadTask task) {
    // An idle source, not g_main_context_invoke: that would run the task at once when called on
    // the main thread, inside whatever operation posted it.
    auto* boxed = new MainThreadTask(std::move(task));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<MainThreadTask*>(data))();
          return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<MainThreadTask*>(data); });
  });
}

}  // namespace kestrova::gtk
