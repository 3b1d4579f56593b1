#include "app/upgrade/download_update.h"

#include <atomic>
#include <optional>

#include "app/upgrade/buffered_writer.h"
#include "app/upgrade/installer_name.h"
#include "app/upgrade/installer_version.h"
#include "platform/output_file.h"
#include "platform/saved_file.h"

namespace kestrova::upgrade {
namespace {

namespace fs = std::filesystem;

std::unexpected<std::string> fail(std::string_view text) { return std::unexpected(std::string(text)); }

bool is_success(long status) { return status >= 200 && status <= 299; }

// The detached signature, fetched after the installer has been saved; nullopt when it cannot be
// had (absent, refused, too large, too slow).
std::optional<std::string> fetch_signature(const DownloadDeps& deps, const std::string& address) {
  std::string text;
  bool refused = false;
  const StreamedGetHandler handler{
      .on_head = [&](long status, std::optional<std::uint64_t>) { return !(refused = !is_success(status)); },
      .on_chunk =
          [&](std::span<const char> chunk) {
            if (text.size() + chunk.size() > deps.signature_size_limit) return !(refused = true);
            text.append(chunk.data(), chunk.size());
            return true;
          },
  };
  const auto end = deps.http->get(address, deps.signature_bounds, handler);
  if (!end || *end != TransferEnd::completed || refused) return std::nullopt;
  return text;
}

// Copies the saved installer into a new private folder of this download's own and checks that
// copy through its handle: the maker's signature, naming a release newer than the running one.
// The copy, held open, when it holds; otherwise the copy and its folder are gone.
std::optional<platform::SavedFile> checked_copy(const DownloadDeps& deps, const platform::SavedFile& saved,
                                                const std::string& name,
                                                const std::optional<std::string>& detached) {
  const auto folder = deps.installer_dir();
  if (!folder) return std::nullopt;
  auto copy = saved.copy_to(*folder / name);
  if (copy) {
    const auto signed_installer = deps.signature->verify(*copy, detached);
    if (signed_installer && signed_installer->version &&
        is_newer_release(*signed_installer->version, deps.running_version)) {
      return std::move(*copy);
    }
  }
  std::error_code ignored;
  fs::remove_all(*folder, ignored);  // the folder is this download's alone
  return std::nullopt;
}

}  // namespace

std::expected<void, std::string> download_update(const DownloadDeps& deps, const std::string& url) {
  const auto name = installer_file_name(url);
  if (!name) return fail(download_failed_text);

  std::optional<ProgressCounter> counter;
  std::optional<BufferedWriter> writer;
  std::optional<platform::SavedFile> saved;
  std::string_view failure = download_failed_text;

  const StreamedGetHandler handler{
      .on_head =
          [&](long status, std::optional<std::uint64_t> declared_length) {
            if (!is_success(status)) return false;  // before any file or event
            counter.emplace(declared_length);
            const auto folder = deps.downloads_dir();
            if (!folder) {
              failure = no_downloads_folder_text;
              return false;
            }
            auto file = platform::OutputFile::create_replacing(*folder / *name);
            auto kept = file ? file->keep_open() : std::unexpected(file.error());
            if (!kept) {
              failure = file_create_failed_text;
              return false;
            }
            saved.emplace(std::move(*kept));
            writer.emplace(std::move(*file));
            return true;
          },
      .on_chunk =
          [&](std::span<const char> chunk) {
            if (!writer->write(chunk)) {
              failure = file_write_failed_text;
              return false;
            }
            if (!deps.emit(counter->add_chunk(chunk.size()))) {
              failure = download_failed_text;
              return false;
            }
            return true;
          },
  };

  const auto end = deps.http->get(url, deps.installer_bounds, handler);
  if (!end) {
    // A server given up for its pace or its length leaves nothing behind; a download that broke
    // off keeps its partial file, closed without the buffered bytes.
    if (end.error().abandoned && saved) saved->remove_if_unchanged();
    return fail(failure);
  }
  if (*end != TransferEnd::completed || !writer) return fail(failure);
  if (!writer->flush_and_close()) return fail(file_write_failed_text);
  writer.reset();

  std::optional<std::string> detached;
  if (const auto suffix = deps.signature->detached_signature_suffix()) {
    const auto address = signature_address(url, *suffix);
    if (address) detached = fetch_signature(deps, *address);
    if (!detached) {
      saved->remove_if_unchanged();
      return fail(download_failed_text);
    }
  }
  const auto installer = checked_copy(deps, *saved, *name, detached);
  if (!installer) {
    saved->remove_if_unchanged();
    return fail(download_failed_text);
  }
  if (!deps.start(*installer)) return fail(start_failed_text);
  return {};
}

std::expected<void, std::string> upgrade(const DownloadDeps& deps, const std::string& url) {
  static std::atomic<bool> running{false};
  if (running.exchange(true)) return fail(download_failed_text);
  struct Release {
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;
    Release(Release&&) = delete;
    Release& operator=(Release&&) = delete;
    Release() = default;
    ~Release() { running.store(false); }
  } release;
  return download_update(deps, url);
}

}  // namespace kestrova::upgrade
