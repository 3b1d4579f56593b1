#include "shell/window/held_pages.h"

#include <utility>

namespace kestrova {

void HeldPages::hold(std::string label) {
  if (released_) {
    (void)load_(label);
    return;
  }
  held_.push_back(std::move(label));
}

void HeldPages::start(std::chrono::milliseconds wait) {
  if (released_ || held_.empty()) return;
  run_after_(wait, [this] { release(); });
}

void HeldPages::release() {
  if (released_) return;
  released_ = true;
  // Taken out first: a load may come back here.
  const auto labels = std::exchange(held_, {});
  for (const auto& label : labels) (void)load_(label);  // a window closed meanwhile has no page to load
}

}  // namespace kestrova
