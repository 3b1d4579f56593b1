/*
 * Routes a page command by name to its runner through a fixed table. Each runner decodes its
 * arguments with decode_arg, calls the command and answers with reply.ok or reply.fail; each early
 * return passes through reply.fail, so the call is still answered. The upgrade runner is the
 * exception: it moves the call into a task spawned through the app handle, and that task answers
 * later.
 */
#include "app/commands/dispatch.h"

#include <array>
#include <string_view>
#include <utility>

#include "app/commands/args.h"
#include "app/commands/main_window_created.h"
#include "app/commands/startup_on_window.h"
#include "app/commands/token.h"
#include "app/commands/upgrade.h"

namespace kestrova {
namespace {

void run_main_window_created(CommandCall& call) {
  // Without an app handle the close rule is skipped, but the call is still answered.
  if (call.app != nullptr) main_window_created(*call.app);
  call.reply.ok(nullptr);
}

void run_startup_on_window(CommandCall& call) {
  const auto startup = decode_arg<bool>(call.args, "startup_on_window", "startup");
  if (!startup) return call.reply.fail(startup.error());
  const auto enabled = startup_on_window(*startup);
  if (!enabled) return call.reply.fail(enabled.error());
  call.reply.ok(*enabled);
}

// The task owns the call from here on and answers it when it ends, on failure too.
void run_upgrade(CommandCall& call) {
  if (call.app == nullptr) return call.reply.fail("upgrade: the host runtime is not available");
  // The handle is read out before the move, because call is emptied by it.
  AppHandle* app = call.app;
  app->spawn([task_call = std::move(call)]() mutable { upgrade_task(std::move(task_call)); });
}

// Command takes the decoded string and returns an expected string, so protect_token and
// unprotect_token share this body.
template <auto Command>
void run_token_command(CommandCall& call, std::string_view name) {
  const auto value = decode_arg<std::string>(call.args, name, "value");
  if (!value) return call.reply.fail(value.error());
  const auto result = Command(*value);
  if (!result) return call.reply.fail(result.error());
  call.reply.ok(*result);
}

void run_protect_token(CommandCall& call) { run_token_command<protect_token>(call, "protect_token"); }
void run_unprotect_token(CommandCall& call) { run_token_command<unprotect_token>(call, "unprotect_token"); }

struct CommandEntry {
  std::string_view name;
  void (*run)(CommandCall&);
};

// Names match exactly: same length, same case, no trimming, no prefixes.
constexpr std::array<CommandEntry, 5> command_table{{
    {"main_window_created", run_main_window_created},
    {"startup_on_window", run_startup_on_window},
    {"upgrade", run_upgrade},
    {"protect_token", run_protect_token},
    {"unprotect_token", run_unprotect_token},
}};

}  // namespace

void dispatch_command(CommandCall call) {
  for (const auto& entry : command_table) {
    // The first exact match runs and returns; the table has five entries, so the scan is short.
    if (entry.name == call.name) return entry.run(call);
  }
  // For example, an unknown name "Upgrade" gives "command Upgrade not found".
  call.reply.fail("command " + call.name + " not found");
}

}  // namespace kestrova
