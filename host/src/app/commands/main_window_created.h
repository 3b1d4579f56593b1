#pragma once
// The close rule of the main window "layout": a close request from the window system hides the
// window instead of ending it, so its page, stores and real-time connection live on.
#include "shell/app_handle.h"
#include "shell/window/windows.h"

namespace kestrova {

inline constexpr const char* main_window_label = "layout";

// Installs hide_layout_on_close on "layout" if that window exists; does nothing otherwise. Every
// call adds one more listener. Main thread only.
void main_window_created(AppHandle& app);

// Refuses every close request and hides "layout"; a failing hide is ignored (the close stays
// refused). `windows` must outlive the window the listener is registered on.
[[nodiscard]] CloseRequestedListener hide_layout_on_close(Windows& windows);

}  // namespace kestrova
