#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/main_thread.h"
#include "shell/net/redirect.h"
#include "shell/net/transfer.h"
#include "support/https_test_server.h"
#include "support/main_queue.h"
#include "support/test_files.h"

namespace kestrova {
namespace {

using testing::HttpsTestServer;
using testing::MainQueue;
using testing::server_with;
using testing::test_trust;
using testing::tls_file;
using Kind = TransferError::Kind;

// Waits on the test thread for a completion that runs on the transfer thread.
class Outcome {
 public:
  TransferCompletion completion() {
    return [this](TransferOutcome outcome) {
      const std::scoped_lock lock(mutex_);
      outcome_ = std::move(outcome);
      completions_ += 1;
      done_.notify_all();
    };
  }
  TransferOutcome wait() {
    std::unique_lock lock(mutex_);
    EXPECT_TRUE(done_.wait_for(lock, std::chrono::seconds(20), [this] { return outcome_.has_value(); }));
    if (!outcome_) return std::unexpected(TransferError{Kind::failed, "no completion"});
    return *outcome_;
  }
  [[nodiscard]] bool completed() {
    const std::scoped_lock lock(mutex_);
    return outcome_.has_value();
  }
  [[nodiscard]] int completions() {
    const std::scoped_lock lock(mutex_);
    return completions_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  std::optional<TransferOutcome> outcome_;
  int completions_ = 0;
};

class TransferEngineTest : public ::testing::Test {
 protected:
  static TransferRequest get(std::string url) {
    TransferRequest request;
    request.url = std::move(url);
    return request;
  }

  std::unique_ptr<HttpsTestServer> server_ = server_with("server_primary");
  std::unique_ptr<TransferEngine> engine_ = std::make_unique<TransferEngine>(test_trust());
};

TEST_F(TransferEngineTest, StreamsTheBodyInChunksAfterTheHead) {
  std::mutex mutex;
  std::vector<std::string> events;
  std::size_t received = 0;
  TransferRequest request = get(server_->url("/big/200000"));
  request.on_head = [&](const TransferHead& head) {
    const std::scoped_lock lock(mutex);
    events.push_back("head " + std::to_string(head.status) + " " +
                     std::to_string(head.content_length.value_or(0)));
    return true;
  };
  request.on_chunk = [&](std::span<const char> chunk) {
    const std::scoped_lock lock(mutex);
    if (events.back() != "chunks") events.push_back("chunks");
    received += chunk.size();
    EXPECT_LE(chunk.size(), std::size_t{16384});  // never the whole body at once
    return ChunkAction::next;
  };
  Outcome outcome;
  engine_->start(std::move(request), outcome.completion());
  const auto result = outcome.wait();
  ASSERT_TRUE(result) << result.error().text;
  EXPECT_EQ(result->head.status, 200);
  EXPECT_TRUE(result->body.empty());  // the chunks went to on_chunk only
  const std::scoped_lock lock(mutex);
  EXPECT_EQ(received, 200000U);
  EXPECT_EQ(events, (std::vector<std::string>{"head 200 200000", "chunks"}));
}

TEST_F(TransferEngineTest, OnHeadCanStopBeforeAnyChunk) {
  std::atomic<int> chunks{0};
  TransferRequest request = get(server_->url("/status/404"));
  request.on_head = [](const TransferHead& head) { return head.status / 100 == 2; };
  request.on_chunk = [&](std::span<const char>) {
    ++chunks;
    return ChunkAction::next;
  };
  Outcome outcome;
  engine_->start(std::move(request), outcome.completion());
  const auto result = outcome.wait();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, Kind::stopped);
  EXPECT_EQ(chunks.load(), 0);
}

TEST_F(TransferEngineTest, APausedChunkIsOfferedAgainAfterResume) {
  std::mutex mutex;
  std::string body;
  int offers = 0;
  bool paused_once = false;
  std::optional<Transfer> transfer;
  std::thread resumer;
  TransferRequest request = get(server_->url("/big/50000"));
  request.on_chunk = [&](std::span<const char> chunk) {
    const std::scoped_lock lock(mutex);
    ++offers;
    if (!paused_once) {
      paused_once = true;
      // Another thread (a file writer, say) resumes later.
      resumer = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::scoped_lock inner(mutex);
        transfer->resume();
      });
      return ChunkAction::pause;
    }
    body.append(chunk.data(), chunk.size());
    return ChunkAction::next;
  };
  Outcome outcome;
  {
    const std::scoped_lock lock(mutex);
    transfer = engine_->start(std::move(request), outcome.completion());
  }
  const auto result = outcome.wait();
  resumer.join();
  ASSERT_TRUE(result) << result.error().text;
  EXPECT_EQ(body, std::string(50000, 'x'));  // nothing lost, nothing twice
  EXPECT_GE(offers, 2);
}

TEST_F(TransferEngineTest, AbortAndCancelEndTheTransfer) {
  {
    TransferRequest request = get(server_->url("/big/100000"));
    request.on_chunk = [](std::span<const char>) { return ChunkAction::abort; };
    Outcome outcome;
    engine_->start(std::move(request), outcome.completion());
    const auto result = outcome.wait();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, Kind::aborted);
  }
  {
    Outcome outcome;
    const Transfer transfer = engine_->start(get(server_->url("/slow")), outcome.completion());
    transfer.cancel();
    const auto result = outcome.wait();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, Kind::cancelled);
  }
}

TEST_F(TransferEngineTest, EndingTheEngineCompletesWhatStillRuns) {
  Outcome outcome;
  engine_->start(get(server_->url("/slow")), outcome.completion());
  while (server_->requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  engine_.reset();
  ASSERT_TRUE(outcome.completed());
  EXPECT_EQ(outcome.wait().error().kind, Kind::cancelled);
  EXPECT_EQ(outcome.completions(), 1);
}

TEST_F(TransferEngineTest, TheCompletionRunsWhereTheCallerSays) {
  MainQueue main;
  bool on_main = false;
  bool done = false;
  engine_->start(
      get(server_->url("/hello")),
      [&](TransferOutcome outcome) {
        EXPECT_TRUE(outcome);
        on_main = on_main_thread();
        done = true;
      },
      [](std::function<void()> task) { post_to_main(std::move(task)); });
  ASSERT_TRUE(main.run_until([&] { return done; }));
  EXPECT_TRUE(on_main);
}

TEST_F(TransferEngineTest, ThePolicySeesEveryHopAndCanRefuseOne) {
  std::mutex mutex;
  std::vector<RedirectHop> hops;
  TransferRequest request = get(server_->url("/redirect/3"));
  request.redirect = [&](const RedirectHop& hop) -> std::expected<void, std::string> {
    const std::scoped_lock lock(mutex);
    hops.push_back(hop);
    if (hops.size() == 2) return std::unexpected(std::string("second hop refused"));
    return {};
  };
  Outcome outcome;
  engine_->start(std::move(request), outcome.completion());
  const auto result = outcome.wait();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, Kind::refused);
  EXPECT_EQ(result.error().text, "second hop refused");
  const std::scoped_lock lock(mutex);
  ASSERT_EQ(hops.size(), 2U);
  EXPECT_EQ(hops[0].from, server_->url("/redirect/3"));
  EXPECT_EQ(hops[0].to, server_->url("/redirect/2"));
  EXPECT_EQ(hops[0].status, 302);
  EXPECT_EQ(hops[1].to, server_->url("/redirect/1"));
  // The refused hop was never requested.
  for (const auto& seen : server_->requests()) EXPECT_NE(seen.target, "/redirect/1");
}

TEST_F(TransferEngineTest, RedirectsOutsideHttpOrBeyondTheLimitAreRefused) {
  struct Case {
    std::string path;
    int max_redirects;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"/goto?ftp://127.0.0.1/file", 10, "redirect to a scheme other than http or https refused"},
      {"/goto?file:///etc/passwd", 10, "redirect to a scheme other than http or https refused"},
      {"/redirect/3", 2, "too many redirects (more than 2)"},
  };
  for (const auto& c : cases) {
    TransferRequest request = get(server_->url(c.path));
    request.limits.max_redirects = c.max_redirects;
    Outcome outcome;
    engine_->start(std::move(request), outcome.completion());
    const auto result = outcome.wait();
    ASSERT_FALSE(result) << c.path;
    EXPECT_EQ(result.error().kind, Kind::refused) << c.path;
    EXPECT_EQ(result.error().text, c.error) << c.path;
  }
}

TEST_F(TransferEngineTest, RedirectsChangeTheMethodAsBrowsersDo) {
  struct Case {
    std::string path;
    std::string method;
    std::string expected_method;
    std::string expected_body;
  };
  const std::vector<Case> cases = {
      {"/see-other", "POST", "GET", ""},         {"/see-other", "PUT", "GET", ""},
      {"/temporary", "POST", "POST", "payload"}, {"/goto?/echo", "POST", "GET", ""},
      {"/goto?/echo", "PUT", "PUT", "payload"},
  };
  for (const auto& c : cases) {
    TransferRequest request = get(server_->url(c.path));
    request.method = c.method;
    request.body = "payload";
    request.headers = {{"Content-Type", "text/plain"}, {"X-Kept", "yes"}};
    Outcome outcome;
    engine_->start(std::move(request), outcome.completion());
    const auto result = outcome.wait();
    ASSERT_TRUE(result) << c.path << ": " << result.error().text;
    const auto seen = server_->requests().back();
    EXPECT_EQ(seen.target, "/echo");
    EXPECT_EQ(seen.method, c.expected_method) << c.path << " " << c.method;
    EXPECT_EQ(seen.body, c.expected_body) << c.path << " " << c.method;
    EXPECT_EQ(seen.headers.contains("content-type"), !c.expected_body.empty()) << c.path << " " << c.method;
    EXPECT_EQ(seen.headers.at("x-kept"), "yes");
  }
}

TEST(RedirectPolicy, HttpsIsNeverDowngraded) {
  struct Case {
    std::string from;
    std::string to;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"https://a.test/x", "https://b.test/y", true},    {"http://a.test/x", "https://a.test/y", true},
      {"http://a.test/x", "http://b.test/y", true},      {"https://a.test/x", "http://a.test/y", false},
      {"HTTPS://a.test/x", "HTTP://a.test/y", false},    {"https://a.test/x", "ftp://a.test/y", false},
      {"http://a.test/x", "javascript:alert(1)", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refuse_https_downgrade(RedirectHop{c.from, c.to, 302}).has_value(), c.allowed)
        << c.from << " -> " << c.to;
  }
}

}  // namespace
}  // namespace kestrova
