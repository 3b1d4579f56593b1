// The installer download end to end against a local plain-HTTP server: the shared transfer
// engine (each chunk handed to the downloading thread), buffered
// writes, one progress report per chunk. Reports the throughput and how much the process's peak
// memory grew while a large installer came in (it should stay near one chunk and the 8192-byte
// buffer, whatever the size). The copy into the private folder is included; the signature check
// is left out: it reads that copy once more.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "../host/tests/support/file_test_server.h"
#include "../host/tests/support/temp_dir.h"
#include "app/upgrade/download_update.h"
#include "app/upgrade/engine_streamed_get.h"
#include "platform/installer_folder.h"

namespace {

namespace fs = std::filesystem;

// Accepts every file as a newer release: the benchmark measures the download, not the check.
class AcceptAll final : public kestrova::platform::InstallerSignatureCheck {
 public:
  [[nodiscard]] std::optional<std::string> detached_signature_suffix() const override { return std::nullopt; }
  [[nodiscard]] std::expected<kestrova::platform::SignedInstaller, std::string> verify(
      const kestrova::platform::SavedFile&, const std::optional<std::string>&) const override {
    return kestrova::platform::SignedInstaller{.version = "999.0.0"};
  }
};

long peak_rss_kib() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void installer_download(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  kestrova::testing::FileTestServer server;
  kestrova::testing::FileRoute route;
  route.generated_size = size;
  route.slice = 64 * 1024;
  server.set("/setup.run", route);
  const kestrova::testing::TempDir dir("kestrova-bench");
  const AcceptAll accept_all;
  kestrova::TransferEngine engine{kestrova::TlsTrust{}};
  const auto http = kestrova::upgrade::make_engine_streamed_get(engine);
  std::size_t events = 0;
  const kestrova::upgrade::DownloadDeps deps{
      .http = http.get(),
      .signature = &accept_all,
      .downloads_dir = [&]() -> std::expected<fs::path, std::string> { return dir.path(); },
      // Each download's folder goes before the next one's is made: the disk holds one copy.
      .installer_dir =
          [&] {
            fs::remove_all(dir.path() / "private");
            fs::create_directory(dir.path() / "private");
            return kestrova::platform::new_upgrade_folder(dir.path() / "private");
          },
      .start = [](const kestrova::platform::SavedFile&) -> std::expected<void, std::string> { return {}; },
      .emit = [&](const kestrova::upgrade::Progress&) { return ++events, true; },
      .running_version = "1.0.0",
  };
  const long rss_before = peak_rss_kib();
  for (auto _ : state) {
    if (!kestrova::upgrade::download_update(deps, server.url("/setup.run")))
      state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["peak_rss_growth_KiB"] = static_cast<double>(peak_rss_kib() - rss_before);
  state.counters["events_per_download"] =
      static_cast<double>(events) / static_cast<double>(state.iterations());
}

BENCHMARK(installer_download)->Arg(16 << 20)->Arg(256 << 20)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
