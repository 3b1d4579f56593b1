#pragma once
// The native work behind the page command `upgrade`: stream the installer into the Downloads
// folder with a progress event after every chunk, check its signature, start it. Runs on a worker
// thread; every failure ends the call with one of the texts below, which the page sees.
//
// What is checked and started is read through the handle the download wrote with, never by the
// name in Downloads, which other programs may change at any time: its bytes are copied into a
// new folder of this upgrade's own that only this user can write, that copy is checked through
// its own handle, and it is started only while its name still holds that very file. The copy in
// Downloads stays as the file a person sees.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/upgrade/progress.h"
#include "app/upgrade/streamed_get.h"
#include "platform/installer_signature.h"
#include "platform/saved_file.h"

namespace kestrova::upgrade {

inline constexpr std::string_view download_failed_text = "upgrade_download error!";
inline constexpr std::string_view no_downloads_folder_text = "文件下载目录不存在";
inline constexpr std::string_view file_create_failed_text = "文件创建失败";
inline constexpr std::string_view file_write_failed_text = "file write error!";
inline constexpr std::string_view start_failed_text = "failed to start external executable";

// The installer's body: a server that brings less than 60 KiB in any minute (from a minute after
// the body began), or more than it declared, is given up, however long a good one takes.
inline constexpr TransferBounds installer_bounds{};
// The detached signature is small: the whole fetch gets 30 s.
inline constexpr TransferBounds signature_bounds{.total_timeout = std::chrono::seconds(30)};

// What a download uses from outside; tests give fakes or local servers.
struct DownloadDeps {
  StreamedGet* http = nullptr;
  const platform::InstallerSignatureCheck* signature = nullptr;
  std::function<std::expected<std::filesystem::path, std::string>()> downloads_dir;
  // A new private folder for this download's checked copy, made when asked.
  std::function<std::expected<std::filesystem::path, std::string>()> installer_dir;
  // Starts the checked copy, only while its name still holds it.
  std::function<std::expected<void, std::string>(const platform::SavedFile&)> start;
  // Emits one "updating_per" event through the calling window; false when it could not.
  std::function<bool(const Progress&)> emit;
  // The running program's version: only a newer signed installer is started.
  std::string running_version;
  TransferBounds installer_bounds = upgrade::installer_bounds;
  TransferBounds signature_bounds = upgrade::signature_bounds;
  std::size_t signature_size_limit = 64 * 1024;
};

// One download, from the address to the started installer.
[[nodiscard]] std::expected<void, std::string> download_update(const DownloadDeps& deps,
                                                               const std::string& url);

// download_update, one at a time: a call while another runs is refused with
// download_failed_text before any request (two downloads would write, delete or start the same
// file).
[[nodiscard]] std::expected<void, std::string> upgrade(const DownloadDeps& deps, const std::string& url);

}  // namespace kestrova::upgrade
