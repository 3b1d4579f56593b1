// Serving embedded assets: the lookup alone, and lookup + decompression of the largest and of a
// small asset, as every page request does (nothing is cached).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "app/embedded_assets.h"
#include "shell/assets/asset_protocol.h"
#include "shell/assets/brotli_decode.h"

namespace {

// Returns the asset with the largest or the smallest stored size, or null when the table is empty;
// on ties the first such asset in table order wins.
const kestrova::EmbeddedAsset* pick(bool largest) {
  const auto assets = kestrova::embedded_assets();
  if (assets.empty()) return nullptr;
  const auto by_size = [](const kestrova::EmbeddedAsset& a, const kestrova::EmbeddedAsset& b) {
    return a.stored.size() < b.stored.size();
  };
  // The dereference relies on the empty check above, since a min or max over an empty range
  // returns its end.
  return &*(largest ? std::ranges::max_element(assets, by_size) : std::ranges::min_element(assets, by_size));
}

// Wraps the real table lookup as the lookup that serve_asset takes, so the serving benchmarks read
// the actual embedded table.
const kestrova::AssetLookup real_table = [](std::string_view path) {
  return kestrova::find_embedded_asset(path);
};

void BM_LookupEveryPath(benchmark::State& state) {
  const auto assets = kestrova::embedded_assets();
  for (auto _ : state) {
    for (const auto& asset : assets) benchmark::DoNotOptimize(kestrova::find_embedded_asset(asset.path));
  }
  // One item per lookup: for example, 40 assets over 1000 iterations report 40000 items.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(assets.size()));
}
BENCHMARK(BM_LookupEveryPath);

void BM_LookupMiss(benchmark::State& state) {
  // The benchmark's name counts on this route matching no embedded asset path.
  const std::string route = "/checkOutReminder/checkOutDetails/7";
  for (auto _ : state) benchmark::DoNotOptimize(kestrova::find_embedded_asset(route));
}
BENCHMARK(BM_LookupMiss);

void serve(benchmark::State& state, bool largest) {
  const kestrova::EmbeddedAsset* asset = pick(largest);
  if (asset == nullptr) {
    state.SkipWithError("the asset table is empty");
    return;
  }
  const std::string path{asset->path};
  std::size_t served = 0;
  for (auto _ : state) {
    auto response = kestrova::serve_asset(path, real_table);
    // A failed serve stops the run with an error before any bytes are reported.
    if (!response) {
      state.SkipWithError("asset not served");
      return;
    }
    // Only the last body size is kept, so the byte rate assumes every iteration serves the same
    // body.
    served = response->body.size();
    benchmark::DoNotOptimize(response->body.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(served));
  state.SetLabel(path);
}

void BM_ServeLargestAsset(benchmark::State& state) { serve(state, true); }
BENCHMARK(BM_ServeLargestAsset)->Unit(benchmark::kMicrosecond);

void BM_ServeSmallestAsset(benchmark::State& state) { serve(state, false); }
BENCHMARK(BM_ServeSmallestAsset)->Unit(benchmark::kMicrosecond);

void BM_ServeRoute(benchmark::State& state) {
  // Unlike serve(), the result is not checked, so this times whatever answer a route path gets.
  for (auto _ : state) benchmark::DoNotOptimize(kestrova::serve_asset("/pendingProcessing", real_table));
}
BENCHMARK(BM_ServeRoute)->Unit(benchmark::kMicrosecond);

}  // namespace
