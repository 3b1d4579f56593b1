#pragma once
// The window and tray icons as raw pixels (8-bit R, G, B, A, rows from the top), generated at build
// time from host/icons by host/tools/gen_icons.mjs into the library kestrova_icons.
#include <cstdint>
#include <span>

namespace kestrova {

inline constexpr int default_window_icon_size = 32;  // square
inline constexpr int tray_icon_size = 44;            // square

// Shown by every window: 32 x 32, 4096 bytes.
[[nodiscard]] std::span<const std::uint8_t> default_window_icon_rgba();
// The tray image, from icons/Square44x44Logo.png: 44 x 44, 7744 bytes.
[[nodiscard]] std::span<const std::uint8_t> tray_icon_rgba();

}  // namespace kestrova
