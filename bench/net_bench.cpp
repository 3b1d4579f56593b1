// One HTTPS round trip through the native HTTP module against a local test server: argument
// checks, scope, a fresh verified TLS connection, the transfer and the JSON answer.
#include <benchmark/benchmark.h>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <condition_variable>
#include <mutex>
#include <string>

#include "../host/tests/support/https_test_server.h"
#include "shell/net/http_module.h"

namespace {

// The test certificates live beside the host's tests.
std::string tls_file(const std::string& name) {
  const std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/../host/tests/data/tls/" + name;
}

void https_round_trip(benchmark::State& state) {
  const kestrova::testing::HttpsTestServer server(tls_file("server_primary.pem"),
                                                  tls_file("server_primary.key"));
  boost::asio::thread_pool pool(1);
  kestrova::HttpModuleOptions options;
  options.trust.extra_ca_file = tls_file("ca_primary.pem");
  const kestrova::HttpModule module(
      [&](std::function<void()> work) { boost::asio::post(pool, std::move(work)); }, {server.url("/*")},
      options);
  const kestrova::Json args = {{"method", "POST"},
                               {"url", server.url("/echo")},
                               {"body", {{"type", "Json"}, {"payload", {{"store_id", 7}, {"page", 1}}}}}};
  std::mutex mutex;
  std::condition_variable done;
  for (auto _ : state) {
    bool answered = false;
    bool ok = false;
    module.request(args, kestrova::Reply([&](bool is_ok, kestrova::Json) {
                     const std::scoped_lock lock(mutex);
                     answered = true;
                     ok = is_ok;
                     done.notify_one();
                   }));
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return answered; });
    if (!ok) state.SkipWithError("request failed");
  }
}
BENCHMARK(https_round_trip)->Unit(benchmark::kMillisecond);

}  // namespace
