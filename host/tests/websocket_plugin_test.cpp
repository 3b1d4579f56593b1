/*
 * Drives the websocket plug-in through handle against a local test server. Replies and page
 * deliveries are carried on a MainQueue that the test thread pumps. Each call posts an operation
 * with a reply callback and runs the queue until it is answered. Incoming frames reach
 * RecordingSink as "websocket" deliveries, keyed by page and connection id. The cases cover
 * ordered text both ways, peer close and ping reports, argument and ownership errors, connect
 * failures and timeouts, closing one page's connections, and per-host trust of an extra CA for
 * wss.
 */
#include "shell/net/websocket_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <string>
#include <vector>

#include "support/main_queue.h"
#include "support/test_files.h"
#include "support/websocket_test_server.h"

namespace kestrova {
namespace {

using testing::Answer;
using testing::MainQueue;
using testing::WebSocketTestServer;

struct Delivery {
  PageId page;
  std::string kind;
  Json data;
};

class RecordingSink : public PageSink {
 public:
  bool deliver(PageId page, const std::string& kind, const Json& data) override {
    // Deliveries must arrive on the main thread, so the plug-in has to pass them through the queue
    // rather than call the sink from its io thread.
    EXPECT_TRUE(on_main_thread());
    deliveries.push_back({page, kind, data});
    return true;
  }
  std::vector<Delivery> deliveries;
};

class WebSocketPluginTest : public ::testing::Test {
 protected:
  void SetUp() override { plugin_->attach(sink_); }

  Answer call(const std::string& op, const Json& args, const PageRef& page) {
    Answer answer;
    plugin_->handle(op, args, page, answer.reply());
    // The reply comes asynchronously; without pumping main_ the callback would never run.
    EXPECT_TRUE(main_.run_until([&] { return answer.answered; })) << op << " " << args.dump();
    return answer;
  }

  std::uint64_t connect(const PageRef& page, const std::string& path = "/") {
    const Answer answer = call("connect", {{"url", server_.url(path)}}, page);
    EXPECT_TRUE(answer.ok && answer.value.is_number_unsigned()) << answer.value.dump();
    // A failed connect yields 0, and the expectation above has already marked the test failed.
    return answer.ok ? answer.value.get<std::uint64_t>() : 0;
  }

  Answer send(const PageRef& page, Json id, const std::string& text) {
    return call("send", {{"id", std::move(id)}, {"message", {{"type", "Text"}, {"data", text}}}}, page);
  }

  std::vector<Json> messages_for(PageId page, std::uint64_t id) const {
    std::vector<Json> out;
    for (const auto& d : sink_.deliveries) {
      // Deliveries for other pages, kinds or ids are skipped. A missing id reads as null, which
      // never equals an unsigned id.
      if (d.page == page && d.kind == "websocket" && d.data.value("id", Json()) == id) out.push_back(d.data);
    }
    return out;
  }

  bool wait_for_messages(PageId page, std::uint64_t id, std::size_t count) {
    return main_.run_until([&] { return messages_for(page, id).size() >= count; });
  }

  // Declared first, destroyed last: the plug-in's io thread is joined before the queue goes.
  MainQueue main_;
  RecordingSink sink_;
  WebSocketTestServer server_;
  std::unique_ptr<Plugin> plugin_ =
      make_websocket_plugin(WebSocketOptions{std::chrono::seconds(15), TlsTrust{}});
  // Two pages with distinct ids, used to check that a connection belongs only to the page that
  // opened it.
  const PageRef page_a_{1, "layout"};
  const PageRef page_b_{2, "small"};
};

TEST_F(WebSocketPluginTest, TextTravelsBothWaysInOrder) {
  EXPECT_EQ(plugin_->name(), "websocket");
  const auto id = connect(page_a_);
  // Several sends without waiting: they queue behind each other and arrive in order.
  std::vector<Answer> answers(20);
  // Every send is posted before any reply is pumped, so all twenty are pending together, and the
  // echoes must still come back in send order.
  for (std::size_t i = 0; i < answers.size(); ++i) {
    plugin_->handle("send",
                    {{"id", id}, {"message", {{"type", "Text"}, {"data", "消息 " + std::to_string(i)}}}},
                    page_a_, answers[i].reply());
  }
  ASSERT_TRUE(wait_for_messages(page_a_.id, id, answers.size()));
  ASSERT_TRUE(main_.run_until(
      [&] { return std::ranges::all_of(answers, [](const Answer& a) { return a.answered; }); }));
  const auto messages = messages_for(page_a_.id, id);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_TRUE(answers[i].ok) << answers[i].value.dump();
    // A successful send answers with null.
    EXPECT_EQ(answers[i].value, Json());
    EXPECT_EQ(messages[i],
              (Json{{"id", id}, {"message", {{"type", "Text"}, {"data", "消息 " + std::to_string(i)}}}}));
  }
  ASSERT_TRUE(
      server_.wait_for([&](const WebSocketTestServer& s) { return s.received.size() == answers.size(); }));
  EXPECT_EQ(server_.received.front(), "消息 0");
}

TEST_F(WebSocketPluginTest, PeerCloseIsDeliveredWithCodeAndReasonAndEndsSending) {
  const auto id = connect(page_a_);
  // The test expects this text to make the server close with code 4000 and that reason, which the
  // plug-in reports as a Close message.
  ASSERT_TRUE(send(page_a_, id, "close:4000:再见 bye").ok);
  ASSERT_TRUE(wait_for_messages(page_a_.id, id, 1));
  EXPECT_EQ(messages_for(page_a_.id, id).front(),
            (Json{{"id", id},
                  {"message", {{"type", "Close"}, {"data", {{"code", 4000}, {"reason", "再见 bye"}}}}}}));

  const Answer after = send(page_a_, id, "too late");
  EXPECT_FALSE(after.ok);
  // After a peer close the id is still known, so the error says closed rather than not found.
  EXPECT_EQ(after.error(), "websocket connection is closed: " + std::to_string(id));
}

TEST_F(WebSocketPluginTest, PingsFromThePeerAreReported) {
  const auto id = connect(page_a_);
  ASSERT_TRUE(send(page_a_, id, "ping:hi").ok);
  ASSERT_TRUE(wait_for_messages(page_a_.id, id, 1));
  EXPECT_EQ(messages_for(page_a_.id, id).front(),
            (Json{{"id", id}, {"message", {{"type", "Ping"}, {"data", {104, 105}}}}}));
}

TEST_F(WebSocketPluginTest, UnknownOrForeignIdsAndBadArgumentsFail) {
  const auto id = connect(page_a_);
  struct Case {
    std::string op;
    Json args;
    PageRef page;
    std::string expected;  // empty: any error text
  };
  // Page B asking for page A's id gets the same not-found text as an unknown id. An id sent as a
  // numeric string is refused, not converted.
  const std::vector<Case> cases = {
      {"send",
       {{"id", 999}, {"message", {{"type", "Text"}, {"data", "x"}}}},
       page_a_,
       "websocket connection not found: 999"},
      {"send",
       {{"id", id}, {"message", {{"type", "Text"}, {"data", "x"}}}},
       page_b_,
       "websocket connection not found: " + std::to_string(id)},
      {"send", {{"id", std::to_string(id)}, {"message", {{"type", "Text"}, {"data", "x"}}}}, page_a_, ""},
      {"send", {{"id", id}, {"message", {{"type", "Binary"}, {"data", {1, 2}}}}}, page_a_, ""},
      {"send", {{"id", id}, {"message", {{"type", "Text"}, {"data", 5}}}}, page_a_, ""},
      {"send", {{"id", id}}, page_a_, ""},
      {"connect", Json::object(), page_a_, ""},
      {"connect", {{"url", 5}}, page_a_, ""},
      {"connect", {{"url", "not a url"}}, page_a_, "invalid websocket url: not a url"},
      {"connect", {{"url", "http://127.0.0.1:8383/"}}, page_a_, ""},
      {"frobnicate", Json::object(), page_a_, "unknown operation: websocket.frobnicate"},
  };
  for (const auto& c : cases) {
    const Answer answer = call(c.op, c.args, c.page);
    EXPECT_FALSE(answer.ok) << c.op << " " << c.args.dump();
    if (c.expected.empty()) {
      EXPECT_FALSE(answer.error().empty()) << c.op << " " << c.args.dump();
    } else {
      EXPECT_EQ(answer.error(), c.expected);
    }
  }
  // The connection itself is untouched by the refused calls.
  EXPECT_TRUE(send(page_a_, id, "still here").ok);
  EXPECT_TRUE(wait_for_messages(page_a_.id, id, 1));
}

TEST_F(WebSocketPluginTest, ConnectFailuresAnswerWithAText) {
  std::string closed_port_url;
  {
    boost::asio::io_context io;
    // Binding port 0 picks a free port. The acceptor closes when the block ends, so a connect
    // there is refused.
    boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    closed_port_url = "ws://127.0.0.1:" + std::to_string(probe.local_endpoint().port()) + "/";
  }
  const Answer refused = call("connect", {{"url", closed_port_url}}, page_a_);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error().find("websocket connect failed"), std::string::npos) << refused.error();

  // A second plug-in with a 300 ms limit shares the sink; the test expects the /hang path to leave
  // the handshake unfinished until that limit fires.
  auto quick = make_websocket_plugin(WebSocketOptions{std::chrono::milliseconds(300), TlsTrust{}});
  quick->attach(sink_);
  Answer hung;
  quick->handle("connect", {{"url", server_.url("/hang")}}, page_a_, hung.reply());
  ASSERT_TRUE(main_.run_until([&] { return hung.answered; }));
  EXPECT_FALSE(hung.ok);
  EXPECT_NE(hung.error().find("timed out"), std::string::npos) << hung.error();
  // Neither failure produced a page delivery.
  EXPECT_TRUE(sink_.deliveries.empty());
}

TEST_F(WebSocketPluginTest, PageGoneClosesItsConnectionsOnlyAndSilencesThem) {
  const auto id_a = connect(page_a_);
  const auto id_b = connect(page_b_);
  ASSERT_NE(id_a, id_b);

  // An echo is on its way to page A when the page goes: it must not be delivered.
  Answer sent;
  plugin_->handle("send", {{"id", id_a}, {"message", {{"type", "Text"}, {"data", "in flight"}}}}, page_a_,
                  sent.reply());
  // Queued and not yet run: the send's answer and the echo's delivery.
  ASSERT_TRUE(main_.wait_queued(2));
  // Called while both tasks are still queued; the loop after drain checks that running them later
  // delivers nothing to page A.
  plugin_->page_gone(page_a_.id);

  ASSERT_TRUE(server_.wait_for([](const WebSocketTestServer& s) { return s.client_closes.size() == 1; }));
  // 1000 is the WebSocket normal-closure code.
  EXPECT_EQ(server_.client_closes.front(), 1000);

  ASSERT_TRUE(send(page_b_, id_b, "still open").ok);
  ASSERT_TRUE(wait_for_messages(page_b_.id, id_b, 1));
  // Runs whatever is still queued, including the answer and echo held back before page_gone.
  main_.drain();
  for (const auto& d : sink_.deliveries) EXPECT_NE(d.page, page_a_.id) << d.data.dump();

  const Answer after = send(page_a_, id_a, "gone");
  EXPECT_FALSE(after.ok);
}

TEST_F(WebSocketPluginTest, WssTrustsTheExtraCaOnlyForItsHost) {
  // server_primary is made out to 127.0.0.1 and localhost by the primary test CA, the extra one here.
  WebSocketTestServer secure(testing::tls_file("server_primary.pem"),
                             testing::tls_file("server_primary.key"));
  struct Case {
    std::string extra_ca_host;
    std::string url_host;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1", "127.0.0.1", true},
      {"localhost", "127.0.0.1", false},
      {"127.0.0.1", "localhost", false},
  };
  for (const auto& c : cases) {
    TlsTrust trust;
    trust.extra_ca_pem = testing::read_file(testing::tls_file("ca_primary.pem"));
    trust.extra_ca_host = c.extra_ca_host;
    // The system CA file is the secondary CA, so only the extra CA can vouch for the
    // primary-signed server certificate, and the cases show it does so only when its host equals
    // the URL's host.
    trust.system_ca_file = testing::tls_file("ca_secondary.pem");
    // Replacing plugin_ destroys the previous plug-in before the next case.
    plugin_ = make_websocket_plugin(WebSocketOptions{std::chrono::seconds(15), trust});
    plugin_->attach(sink_);
    const Answer answer = call("connect", {{"url", secure.url("/", c.url_host)}}, page_a_);
    EXPECT_EQ(answer.ok, c.opens) << c.extra_ca_host << " / " << c.url_host << ": " << answer.value.dump();
  }
  // Only the first case completes a handshake, so the server counts exactly one opened connection.
  EXPECT_TRUE(secure.wait_for([](const WebSocketTestServer& s) { return s.opened == 1; }));
}

}  // namespace
}  // namespace kestrova
