/*
 * Turns received chunk lengths into the percent and done flag of each progress event:
 * ProgressCounter keeps a running count against the declared length, and percent_of derives the
 * percent from it.
 */
#include "app/upgrade/progress.h"

#include <algorithm>
#include <cmath>

namespace kestrova::upgrade {

Json progress_json(const Progress& progress) {
  // nlohmann's default object keeps its members sorted by name: "done" comes first.
  return Json{{"percent", progress.percent}, {"done", progress.done}};
}

// Example: 512 of 1024 gives 50. With no declared length (total 0), any bytes give 255, while zero
// bytes give NaN and so 0.
std::uint8_t percent_of(std::uint32_t downloaded, float total) {
  const auto d = static_cast<float>(downloaded);
  float x = d / total;
  x = x * 100.0F;
  if (std::isnan(x)) return 0;
  return static_cast<std::uint8_t>(std::trunc(std::clamp(x, 0.0F, 255.0F)));
}

ProgressCounter::ProgressCounter(std::optional<std::uint64_t> declared_length)
    : total_(declared_length ? static_cast<float>(*declared_length) : 0.0F) {}

Progress ProgressCounter::add_chunk(std::size_t length) {
  downloaded_ = static_cast<std::uint32_t>(downloaded_ + static_cast<std::uint64_t>(length));
  progress_.percent = percent_of(downloaded_, total_);
  if (progress_.percent == 100) progress_.done = true;
  return progress_;
}

}  // namespace kestrova::upgrade
