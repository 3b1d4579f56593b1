#pragma once
// Starts a verified installer as a program of its own. Any thread.
#include <expected>
#include <filesystem>
#include <string>

namespace kestrova::platform {

// Makes the file executable by this user only (mode 0700) and starts it as itself: an argument
// vector holding its path alone, no shell, standard streams on /dev/null, working folder the
// file's own. The program is not waited for and no handle on it is kept.
[[nodiscard]] std::expected<void, std::string> start_detached_program(const std::filesystem::path& file);

}  // namespace kestrova::platform
