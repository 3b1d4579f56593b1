#include "app/commands/upgrade.h"

#include <string>

#include "app/commands/args.h"

namespace kestrova {

// Placeholder until the self-upgrade lands: checks the argument, then refuses.
void upgrade_task(CommandCall call) {
  const auto url = decode_arg<std::string>(call.args, "upgrade", "downloadUrl");
  if (!url) return call.reply.fail(url.error());
  call.reply.fail("upgrading is not available in this build");
}

}  // namespace kestrova
