#pragma once
// What the product's host logic (commands, tray, upgrade) may ask of the running shell.
// Main thread only, except spawn(), transfers() and post_to_main (main_thread.h).
#include <functional>
#include <string>

#include "shell/json.h"
#include "shell/net/transfer.h"
#include "shell/window/windows.h"

namespace kestrova {

class AppHandle {
 public:
  AppHandle() = default;
  AppHandle(const AppHandle&) = delete;
  AppHandle& operator=(const AppHandle&) = delete;
  AppHandle(AppHandle&&) = delete;
  AppHandle& operator=(AppHandle&&) = delete;
  virtual ~AppHandle() = default;

  virtual Windows& windows() = 0;
  // Emits a host event as if from the window `source_label`: every page that listens without
  // naming a window, or names that window, receives it.
  virtual void emit(const std::string& event, const Json& payload, const std::string& source_label) = 0;
  // Runs work on the worker pool. Any thread.
  virtual void spawn(std::function<void()> work) = 0;
  // The HTTP(S) transfers of the host (shell/net/transfer.h): their own thread, apart from the
  // worker pool. Any thread.
  virtual TransferEngine& transfers() = 0;
  // Ends the process with the code, at once.
  [[noreturn]] virtual void exit(int code) = 0;
};

}  // namespace kestrova
