#pragma once
// The current user's Downloads folder, where an upgrade's installer is saved. Linux form: the
// XDG user directory for downloads ($XDG_DOWNLOAD_DIR, else the entry in user-dirs.dirs as GLib
// reads it; either naming the home folder itself counts as none), else $HOME/Downloads. Only a folder that
// exists counts. Any thread.
#include <expected>
#include <filesystem>
#include <string>

namespace kestrova::platform {

[[nodiscard]] std::expected<std::filesystem::path, std::string> downloads_dir();

}  // namespace kestrova::platform
