#include "platform/start_program.h"

#include <glib.h>

namespace kestrova::platform {

std::expected<void, std::string> start_detached_program(const SavedFile& file) {
  if (auto made = file.make_executable(); !made) return made;
  std::string program = file.path().string();
  // Right before the start: a name that now stands for another file (or a link) is not started.
  if (!file.still_named()) return std::unexpected(program + " no longer holds the checked file");
  std::string folder = file.path().parent_path().string();
  gchar* argv[] = {program.data(), nullptr};
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the program through an intermediate process,
  // so it is never our child: nothing waits for it and it leaves no zombie. No search path, no
  // shell: the path is the program.
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
  if (!g_spawn_async(folder.empty() ? nullptr : folder.c_str(), argv, nullptr, flags, nullptr, nullptr,
                     nullptr, &error)) {
    std::string reason = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return std::unexpected("cannot start " + program + ": " + reason);
  }
  return {};
}

}  // namespace kestrova::platform
