#include "app/upgrade/download_update.h"

#include <atomic>
#include <optional>
#include <system_error>

#include "app/upgrade/buffered_writer.h"
#include "app/upgrade/installer_name.h"
#include "platform/output_file.h"

namespace kestrova::upgrade {
namespace {

namespace fs = std::filesystem;

std::unexpected<std::string> fail(std::string_view text) { return std::unexpected(std::string(text)); }

void remove_quietly(const fs::path& file) {
  std::error_code ignored;
  fs::remove(file, ignored);
}

bool is_success(long status) { return status >= 200 && status <= 299; }

// The detached signature, fetched after the installer has been saved; nullopt when it cannot be
// had (absent, refused, too large).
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
  const auto end = deps.http->get(address, handler);
  if (!end || *end != TransferEnd::completed || refused) return std::nullopt;
  return text;
}

}  // namespace

std::expected<void, std::string> download_update(const DownloadDeps& deps, const std::string& url) {
  const auto name = installer_file_name(url);
  if (!name) return fail(download_failed_text);

  std::optional<ProgressCounter> counter;
  std::optional<BufferedWriter> writer;
  fs::path installer;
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
            installer = *folder / *name;
            auto file = platform::OutputFile::create_replacing(installer);
            if (!file) {
              failure = file_create_failed_text;
              return false;
            }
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

  const auto end = deps.http->get(url, handler);
  // A download that ends early keeps its partial file, closed without the buffered bytes.
  if (!end || *end != TransferEnd::completed || !writer) return fail(failure);
  if (!writer->flush_and_close()) return fail(file_write_failed_text);
  writer.reset();

  std::optional<std::string> detached;
  if (const auto suffix = deps.signature->detached_signature_suffix()) {
    const auto address = signature_address(url, *suffix);
    if (address) detached = fetch_signature(deps, *address);
    if (!detached) {
      remove_quietly(installer);
      return fail(download_failed_text);
    }
  }
  if (!deps.signature->verify(installer, detached)) {
    remove_quietly(installer);
    return fail(download_failed_text);
  }
  if (!deps.start(installer)) return fail(start_failed_text);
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
