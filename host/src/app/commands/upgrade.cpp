/*
 * Runs the upgrade command on a worker. It reads downloadUrl, routes progress events to the
 * calling window, runs the download through upgrade::upgrade, and answers the call once with ok,
 * the returned error, or the fixed download-failure text for any exception. upgrade_task supplies
 * the real dependencies: a signature check built once, the host's shared transfers, and the
 * platform's folders and program start.
 */
#include "app/commands/upgrade.h"

#include <memory>
#include <string>
#include <utility>

#include "app/commands/args.h"
#include "app/context.h"
#include "app/upgrade/engine_streamed_get.h"
#include "build_settings.h"
#include "platform/downloads_dir.h"
#include "platform/installer_folder.h"
#include "platform/start_program.h"

namespace kestrova {

void upgrade_task_with(CommandCall call, upgrade::DownloadDeps deps) {
  const auto url = decode_arg<std::string>(call.args, "upgrade", "downloadUrl");
  if (!url) return call.reply.fail(url.error());
  // Returns false when there is no app handle; otherwise it emits "updating_per" to the calling
  // window only and returns true.
  deps.emit = [app = call.app, window = call.window](const upgrade::Progress& progress) {
    if (app == nullptr) return false;
    app->emit("updating_per", upgrade::progress_json(progress), window);
    return true;
  };
  // Any exception still ends in one answer, the fixed download-failure text.
  try {
    const auto done = upgrade::upgrade(deps, *url);
    if (done) return call.reply.ok(nullptr);
    call.reply.fail(done.error());
  } catch (...) {
    call.reply.fail(std::string(upgrade::download_failed_text));
  }
}

void upgrade_task(CommandCall call) {
  // Built on the first call from the build's public key and kept for the whole process.
  static const std::unique_ptr<platform::InstallerSignatureCheck> signature =
      platform::make_installer_signature_check(build::update_public_key);
  if (call.app == nullptr) return call.reply.fail(std::string(upgrade::download_failed_text));
  // The host's shared transfers: the installer comes with the same time-outs, connection reuse
  // and trust as every other request.
  const auto http = upgrade::make_engine_streamed_get(call.app->transfers());
  // http is owned here and outlives the synchronous run that uses its raw pointer.
  upgrade_task_with(std::move(call), upgrade::DownloadDeps{
                                         .http = http.get(),
                                         .signature = signature.get(),
                                         .downloads_dir = platform::downloads_dir,
                                         .installer_dir = platform::new_installer_folder,
                                         .start = platform::start_detached_program,
                                         .emit = {},
                                         .running_version = std::string(product_version),
                                     });
}

}  // namespace kestrova
