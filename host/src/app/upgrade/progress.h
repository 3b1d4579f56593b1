#pragma once
// The progress of one installer download, as the "updating_per" event reports it after every
// chunk. The arithmetic is done in 32-bit floats on purpose: pages and tests rely on its exact
// results (a large declared length reaches 100 a few bytes early; no length gives 255).
#include <cstddef>
#include <cstdint>
#include <optional>

#include "shell/json.h"

namespace kestrova::upgrade {

struct Progress {
  std::uint8_t percent = 0;
  bool done = false;
};

// The event payload: {"done": ..., "percent": ...}, members in name order, nothing else.
[[nodiscard]] Json progress_json(const Progress& progress);

// trunc(clamp(float(downloaded) / total * 100, 0, 255)), 0 when that is NaN (0 of 0).
[[nodiscard]] std::uint8_t percent_of(std::uint32_t downloaded, float total);

// Counts the bytes of one download against its declared length.
class ProgressCounter {
 public:
  // nullopt (no Content-Length) counts like a declared length of 0.
  explicit ProgressCounter(std::optional<std::uint64_t> declared_length);

  // Adds a chunk; the byte count wraps modulo 2^32. `done` becomes true with the first chunk that
  // ends at exactly 100 percent and stays true.
  Progress add_chunk(std::size_t length);

 private:
  float total_;
  std::uint32_t downloaded_ = 0;
  Progress progress_{};
};

}  // namespace kestrova::upgrade
