/*
 * Closes via release(), so the object holds -1 afterwards.
 */
#include "platform/owned_descriptor.h"

#include <unistd.h>

namespace kestrova::platform {

void OwnedDescriptor::reset() {
  if (const int fd = release(); fd >= 0) ::close(fd);
}

}  // namespace kestrova::platform
