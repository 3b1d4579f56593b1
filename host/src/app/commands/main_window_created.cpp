#include "app/commands/main_window_created.h"

namespace kestrova {

CloseRequestedListener hide_layout_on_close(Windows& windows) {
  return [&windows]() {
    // Ignored on failure: the window stays as it was and the close stays refused.
    (void)windows.hide(main_window_label);
    return true;
  };
}

void main_window_created(AppHandle& app) {
  Windows& windows = app.windows();
  if (!windows.exists(main_window_label)) return;
  // The window can only vanish between the check and here if another thread touched it, which
  // the main-thread rule excludes; a failure would leave things as they were anyway.
  (void)windows.on_close_requested(main_window_label, hide_layout_on_close(windows));
}

}  // namespace kestrova
