/*
 * Allows a reload only while fewer than limit recorded reloads fall within period. A refused end
 * is not recorded, so reloading resumes once the oldest recorded one ages out.
 */
#include "shell/window/page_restarts.h"

namespace kestrova {

bool PageRestarts::ended(Clock::time_point now) {
  while (!reloads_.empty() && now - reloads_.front() >= period_) reloads_.pop_front();
  if (static_cast<int>(reloads_.size()) >= limit_) return false;
  reloads_.push_back(now);
  return true;
}

}  // namespace kestrova
