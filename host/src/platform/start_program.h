#pragma once
// Starts a verified installer as a program of its own. Any thread.
#include <expected>
#include <string>

#include "platform/saved_file.h"

namespace kestrova::platform {

// Makes the file executable by this user only (mode 0700, through its handle) and starts it as
// itself, only while its name still holds that very file: an argument vector holding its path
// alone, no shell, standard streams on /dev/null, working folder the file's own. The program is
// not waited for and no handle on it is kept.
[[nodiscard]] std::expected<void, std::string> start_detached_program(const SavedFile& file);

}  // namespace kestrova::platform
