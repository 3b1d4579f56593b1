// HTTPS round trips through the native HTTP module against a local test server: argument checks,
// scope, the verified TLS transfer and the JSON answer. The first benchmark reuses the engine's
// connection and CA store as the running host does; the second starts a fresh engine for every
// request, so it pays for a new connection, a TLS handshake and loading the CAs each time.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "../host/tests/support/https_test_server.h"
#include "shell/net/http_module.h"
#include "shell/net/transfer.h"

namespace {

// The test certificates live beside the host's tests.
std::string tls_file(const std::string& name) {
  const std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/../host/tests/data/tls/" + name;
}

kestrova::TlsTrust test_trust() {
  std::ifstream in(tls_file("ca_primary.pem"));
  kestrova::TlsTrust trust;
  trust.extra_ca_pem.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  trust.extra_ca_host = "127.0.0.1";
  return trust;
}

bool round_trip(const kestrova::HttpModule& module, const kestrova::Json& args) {
  std::mutex mutex;
  std::condition_variable done;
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
  return ok;
}

kestrova::Json echo_args(const kestrova::testing::HttpsTestServer& server) {
  return {{"method", "POST"},
          {"url", server.url("/echo")},
          {"body", {{"type", "Json"}, {"payload", {{"store_id", 7}, {"page", 1}}}}}};
}

void https_round_trip(benchmark::State& state) {
  const kestrova::testing::HttpsTestServer server(tls_file("server_primary.pem"),
                                                  tls_file("server_primary.key"));
  kestrova::TransferEngine engine(test_trust());
  const kestrova::HttpModule module(engine, {server.url("/*")});
  const kestrova::Json args = echo_args(server);
  for (auto _ : state) {
    if (!round_trip(module, args)) state.SkipWithError("request failed");
  }
}
BENCHMARK(https_round_trip)->Unit(benchmark::kMillisecond);

void https_round_trip_fresh_engine(benchmark::State& state) {
  const kestrova::testing::HttpsTestServer server(tls_file("server_primary.pem"),
                                                  tls_file("server_primary.key"));
  const kestrova::Json args = echo_args(server);
  for (auto _ : state) {
    kestrova::TransferEngine engine(test_trust());
    const kestrova::HttpModule module(engine, {server.url("/*")});
    if (!round_trip(module, args)) state.SkipWithError("request failed");
  }
}
BENCHMARK(https_round_trip_fresh_engine)->Unit(benchmark::kMillisecond);

}  // namespace
