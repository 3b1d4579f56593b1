#include "app/commands/startup_on_window.h"

#include "platform/exe_path.h"
#include "shell/utf8_text.h"

namespace kestrova {

std::expected<bool, std::string> startup_on_window(bool startup) {
  const auto run_key = platform::make_user_run_key();
  return startup_on_window(startup, *run_key, platform::current_exe_path);
}

std::expected<bool, std::string> startup_on_window(bool startup, platform::RunKey& run_key,
                                                   const ExePathSource& exe_path) {
  const auto path = exe_path();
  if (!path) return std::unexpected("cannot find the program's path: " + path.error());
  // The command line the system starts at login: the bare path, unquoted, and one blank.
  const std::string data = to_valid_utf8(*path) + " ";

  if (startup) {
    if (!run_key.set_text(startup_value_name, data)) return std::unexpected("enable startup error!");
  } else {
    // A value that is not there counts as deleted.
    if (!run_key.remove(startup_value_name)) return std::unexpected("disable startup error!");
  }

  const auto value = run_key.query(startup_value_name);
  if (!value) return std::unexpected("cannot read the startup entry: " + value.error());
  // Any text value counts as on, whatever program it names.
  return value->has_value() && (*value)->type == platform::RunValueType::text;
}

}  // namespace kestrova
