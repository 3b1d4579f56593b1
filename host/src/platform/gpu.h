#pragma once
// Whether this machine offers the web views a graphics processor. Linux form: a DRM render node
// (/dev/dri/renderD*) the process can open; without one, every GL the web view gets is drawn in
// software. Any thread.
#include <filesystem>

namespace kestrova::platform {

[[nodiscard]] bool has_gpu(const std::filesystem::path& dri_dir = "/dev/dri");

}  // namespace kestrova::platform
