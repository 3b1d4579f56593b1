#include "shell/net/http_module.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/https_test_server.h"
#include "support/main_queue.h"
#include "support/test_files.h"

namespace kestrova {
namespace {

using testing::Answer;
using testing::HttpsTestServer;
using testing::MainQueue;

using testing::server_with;
using testing::test_trust;
using testing::tls_file;

class HttpModuleTest : public ::testing::Test {
 protected:
  HttpModule module_for(const HttpsTestServer& server, HttpModuleOptions options = {}) {
    return HttpModule(*engine_, {server.url("/*")}, std::move(options));
  }

  Answer call(const HttpModule& module, const Json& args) {
    Answer answer;
    module.request(args, answer.reply());
    EXPECT_TRUE(main_.run_until([&] { return answer.answered; })) << args.dump();
    return answer;
  }

  MainQueue main_;
  std::unique_ptr<TransferEngine> engine_ = std::make_unique<TransferEngine>(test_trust());
  std::unique_ptr<HttpsTestServer> server_ = server_with("server_primary");
};

TEST_F(HttpModuleTest, AnswersStatusHeadersAndBody) {
  const auto module = module_for(*server_);
  const Answer hello = call(module, {{"method", "GET"}, {"url", server_->url("/hello")}});
  ASSERT_TRUE(hello.ok) << hello.value.dump();
  EXPECT_EQ(hello.value["status"], 200);
  EXPECT_EQ(hello.value["data"], "hello");
  EXPECT_EQ(hello.value["headers"]["x-test"], "yes");

  // A failing status is an answer, not a transport failure.
  const Answer teapot = call(module, {{"method", "GET"}, {"url", server_->url("/status/418")}});
  ASSERT_TRUE(teapot.ok) << teapot.value.dump();
  EXPECT_EQ(teapot.value["status"], 418);
  EXPECT_EQ(teapot.value["data"], "status 418");
}

TEST_F(HttpModuleTest, JsonBodyIsCompactAndSortedByName) {
  const auto module = module_for(*server_);
  const Json payload = Json::parse(R"({"store_id":7,"account":"13800000000","nested":{"z":1,"a":[3,"二"]}})");
  const Answer answer = call(module, {{"method", "post"},
                                      {"url", server_->url("/echo")},
                                      {"headers", {{"Authorization", "Bearer abc"}}},
                                      {"body", {{"type", "Json"}, {"payload", payload}}},
                                      {"timeout", 5000},
                                      {"responseType", "Text"}});
  ASSERT_TRUE(answer.ok) << answer.value.dump();
  const auto seen = server_->requests().back();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body, R"({"account":"13800000000","nested":{"a":[3,"二"],"z":1},"store_id":7})");
  EXPECT_EQ(seen.headers.at("content-type"), "application/json");
  EXPECT_EQ(seen.headers.at("authorization"), "Bearer abc");
  EXPECT_EQ(answer.value["data"], seen.body);
}

TEST_F(HttpModuleTest, BodyTypesGetTheirEncodingAndContentType) {
  const auto module = module_for(*server_);
  struct Case {
    Json body;
    Json headers;
    std::string expected_body;
    std::string expected_type;
  };
  const std::vector<Case> cases = {
      {Json::parse(R"({"type":"Form","payload":{"name":"张 三&x=1","n":5,"tag":["a","b"],"skip":null}})"),
       Json::object(), "n=5&name=%E5%BC%A0%20%E4%B8%89%26x%3D1&tag=a&tag=b",
       "application/x-www-form-urlencoded"},
      {Json::parse(R"({"type":"Text","payload":"plain words"})"), Json::object(), "plain words",
       "text/plain; charset=utf-8"},
      {Json::parse(R"({"type":"Json","payload":{}})"), Json::object(), "{}", "application/json"},
      {Json::parse(R"({"type":"Json","payload":{"a":1}})"),
       Json::parse(R"({"Content-Type":"application/vnd.test+json"})"), R"({"a":1})",
       "application/vnd.test+json"},
  };
  for (const auto& c : cases) {
    const Answer answer =
        call(module,
             {{"method", "PUT"}, {"url", server_->url("/echo")}, {"headers", c.headers}, {"body", c.body}});
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    const auto seen = server_->requests().back();
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.body, c.expected_body);
    EXPECT_EQ(seen.headers.at("content-type"), c.expected_type);
  }
}

TEST_F(HttpModuleTest, RefusesAddressesOutsideTheScopeWithoutConnecting) {
  const auto module = module_for(*server_);
  const std::string port = std::to_string(server_->port());
  const std::vector<std::string> refused = {
      "http://127.0.0.1:" + port + "/hello",   // same port, other scheme
      "https://localhost:" + port + "/hello",  // same server, other host name
      "https://127.0.0.1:" + port + "@localhost:" + port + "/hello",
      "https://127.0.0.1:1/hello",
  };
  for (const auto& url : refused) {
    const Answer answer = call(module, {{"method", "GET"}, {"url", url}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error(), "url not allowed on the configured scope: " + url);
  }
  EXPECT_EQ(server_->connections(), 0);
}

TEST_F(HttpModuleTest, RejectsMalformedArgumentsBeforeAnyTransfer) {
  const auto module = module_for(*server_);
  const std::string url = server_->url("/echo");
  const std::vector<Json> bad = {
      Json::array(),
      {{"method", "GET"}},
      {{"method", "GE T"}, {"url", url}},
      {{"method", 5}, {"url", url}},
      {{"method", "GET"}, {"url", url}, {"headers", {{"X-A", "1\r\nInjected: yes"}}}},
      {{"method", "GET"}, {"url", url}, {"headers", {{"Bad Name", "v"}}}},
      {{"method", "GET"}, {"url", url}, {"headers", "Authorization: x"}},
      {{"method", "POST"}, {"url", url}, {"body", {{"type", "Xml"}, {"payload", "<a/>"}}}},
      {{"method", "POST"}, {"url", url}, {"body", {{"type", "Form"}, {"payload", {{"a", {{"b", 1}}}}}}}},
      {{"method", "POST"}, {"url", url}, {"body", {{"type", "Text"}, {"payload", 3}}}},
      {{"method", "GET"}, {"url", url}, {"timeout", -1}},
      {{"method", "GET"}, {"url", url}, {"timeout", 0}},
      {{"method", "GET"}, {"url", url}, {"timeout", "30"}},
      {{"method", "GET"}, {"url", url}, {"responseType", "Binary"}},
  };
  for (const auto& args : bad) {
    const Answer answer = call(module, args);
    EXPECT_FALSE(answer.ok) << args.dump();
    EXPECT_FALSE(answer.error().empty()) << args.dump();
  }
  EXPECT_EQ(server_->connections(), 0);
}

TEST_F(HttpModuleTest, VerifiesTlsAgainstSystemAndExtraCas) {
  struct Case {
    const char* server_cert;
    bool trusted;
  };
  const std::vector<Case> cases = {
      {"server_primary", true},    // signed by the extra CA
      {"server_secondary", true},  // signed by a "system" CA
      {"server_self_signed", false},
      {"server_wrong_name", false},  // trusted CA, but issued for another host name
  };
  for (const auto& c : cases) {
    const auto server = server_with(c.server_cert);
    const auto module = module_for(*server);
    const Answer answer = call(module, {{"method", "GET"},
                                        {"url", server->url("/hello")},
                                        {"headers", {{"Authorization", "Bearer secret-token-417"}}}});
    EXPECT_EQ(answer.ok, c.trusted) << c.server_cert << ": " << answer.value.dump();
    if (!c.trusted) {
      EXPECT_TRUE(server->requests().empty()) << c.server_cert;
      EXPECT_EQ(answer.error().find("secret-token-417"), std::string::npos) << answer.error();
    }
  }
}

TEST_F(HttpModuleTest, TheExtraCaIsTrustedOnlyForItsHost) {
  struct Case {
    std::string extra_ca_host;
    std::string url_host;
    bool trusted;
  };
  // server_primary is made out to both 127.0.0.1 and localhost, by the extra CA.
  const std::vector<Case> cases = {
      {"127.0.0.1", "127.0.0.1", true},
      {"localhost", "127.0.0.1", false},
      {"127.0.0.1", "localhost", false},
      {"", "127.0.0.1", false},
  };
  for (const auto& c : cases) {
    TlsTrust trust = test_trust();
    trust.extra_ca_host = c.extra_ca_host;
    engine_ = std::make_unique<TransferEngine>(trust);
    const std::string url = server_->url("/hello", c.url_host);
    const HttpModule module(*engine_, {server_->url("/*", c.url_host)});
    const Answer answer = call(module, {{"method", "GET"}, {"url", url}});
    EXPECT_EQ(answer.ok, c.trusted) << c.extra_ca_host << " / " << url << ": " << answer.value.dump();
  }
}

TEST_F(HttpModuleTest, AnExtraCaWithoutCertificatesFailsClearly) {
  TlsTrust trust = test_trust();
  trust.extra_ca_pem = "not a certificate";
  engine_ = std::make_unique<TransferEngine>(trust);
  const auto module = module_for(*server_);
  const Answer answer = call(module, {{"method", "GET"}, {"url", server_->url("/hello")}});
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.error().find("extra CA"), std::string::npos) << answer.error();
  EXPECT_EQ(server_->connections(), 0);
}

TEST_F(HttpModuleTest, FollowsUpToTenRedirects) {
  const auto module = module_for(*server_);
  const Answer followed = call(module, {{"method", "GET"}, {"url", server_->url("/redirect/9")}});
  ASSERT_TRUE(followed.ok) << followed.value.dump();
  EXPECT_EQ(followed.value["status"], 200);
  EXPECT_EQ(followed.value["data"], "hello");
  EXPECT_EQ(followed.value["headers"]["x-test"], "yes");  // headers of the final response

  const Answer too_many = call(module, {{"method", "GET"}, {"url", server_->url("/redirect/10")}});
  EXPECT_FALSE(too_many.ok);
  EXPECT_NE(too_many.error().find("redirect"), std::string::npos) << too_many.error();
}

TEST_F(HttpModuleTest, TimesOutAfterTheGivenSeconds) {
  const auto module = module_for(*server_);
  const Answer answer = call(module, {{"method", "GET"}, {"url", server_->url("/slow")}, {"timeout", 1}});
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.error().find("timed out"), std::string::npos) << answer.error();
}

TEST_F(HttpModuleTest, BodyLimitAppliesWithAndWithoutAKnownLength) {
  HttpModuleOptions options;
  options.body_limit = 1000;
  const auto module = module_for(*server_, options);
  for (const char* path : {"/big/1001", "/big-chunked/1001"}) {
    const Answer answer = call(module, {{"method", "GET"}, {"url", server_->url(path)}});
    EXPECT_FALSE(answer.ok) << path;
    EXPECT_NE(answer.error().find("limit of 1000 bytes"), std::string::npos) << answer.error();
  }
  for (const char* path : {"/big/1000", "/big-chunked/1000"}) {
    const Answer answer = call(module, {{"method", "GET"}, {"url", server_->url(path)}});
    ASSERT_TRUE(answer.ok) << path << ": " << answer.value.dump();
    EXPECT_EQ(answer.value["data"].get<std::string>().size(), 1000U) << path;
  }
}

TEST_F(HttpModuleTest, InvalidUtf8InTheBodyIsReplaced) {
  const auto module = module_for(*server_);
  const Answer answer = call(module, {{"method", "GET"}, {"url", server_->url("/bytes")}});
  ASSERT_TRUE(answer.ok) << answer.value.dump();
  EXPECT_EQ(answer.value["data"],
            "a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");
  EXPECT_NO_THROW((void)answer.value.dump());
}

TEST_F(HttpModuleTest, ConnectionRefusedIsAClearFailure) {
  std::string url;
  {
    const auto gone = server_with("server_primary");
    url = gone->url("/hello");
  }
  const HttpModule module(*engine_, {url});
  const Answer answer = call(module, {{"method", "GET"}, {"url", url}});
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.error().find("http request failed: "), std::string::npos) << answer.error();
}

TEST_F(HttpModuleTest, RedirectsLeavingTheScopeOrDroppingTlsAreRefused) {
  const auto elsewhere = server_with("server_primary");  // another port: outside the scope
  const HttpsTestServer plain;                           // plain http, inside the scope
  const HttpModule module(*engine_, {server_->url("/*"), plain.url("/*")});
  const std::vector<std::string> targets = {elsewhere->url("/echo"), plain.url("/echo")};
  for (const auto& target : targets) {
    const Answer answer = call(module, {{"method", "GET"},
                                        {"url", server_->url("/goto?" + target)},
                                        {"headers", {{"Authorization", "Bearer secret-token-417"}}}});
    EXPECT_FALSE(answer.ok) << target;
    EXPECT_EQ(answer.error(), "url not allowed on the configured scope: " + target);
  }
  EXPECT_EQ(elsewhere->connections(), 0);
  EXPECT_EQ(plain.connections(), 0);

  // Inside the scope, and from http to https, a redirect is followed with its headers.
  const Answer within = call(module, {{"method", "GET"},
                                      {"url", plain.url("/goto?" + server_->url("/echo"))},
                                      {"headers", {{"Authorization", "Bearer secret-token-417"}}}});
  ASSERT_TRUE(within.ok) << within.value.dump();
  EXPECT_EQ(server_->requests().back().target, "/echo");
  EXPECT_EQ(server_->requests().back().headers.at("authorization"), "Bearer secret-token-417");
}

TEST_F(HttpModuleTest, HangingRequestsDoNotHoldUpTheNextOne) {
  const auto module = module_for(*server_);
  std::vector<Answer> hanging(8);
  for (auto& answer : hanging) {
    module.request({{"method", "GET"}, {"url", server_->url("/slow")}, {"timeout", 3600}}, answer.reply());
  }
  const Answer hello = call(module, {{"method", "GET"}, {"url", server_->url("/hello")}});
  ASSERT_TRUE(hello.ok) << hello.value.dump();
  EXPECT_EQ(hello.value["data"], "hello");
  for (const auto& answer : hanging) EXPECT_FALSE(answer.answered);
}

TEST_F(HttpModuleTest, APagesTimeOutIsCutToTheLongestAllowed) {
  HttpModuleOptions options;
  options.max_timeout = std::chrono::seconds(1);
  const auto module = module_for(*server_, options);
  const Answer answer =
      call(module, {{"method", "GET"}, {"url", server_->url("/slow")}, {"timeout", 86400 * 365}});
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.error().find("timed out"), std::string::npos) << answer.error();
}

TEST_F(HttpModuleTest, AStalledAnswerIsAbortedByTheLowSpeedLimit) {
  HttpModuleOptions options;
  options.limits.low_speed_time = std::chrono::seconds(1);
  const auto module = module_for(*server_, options);
  const Answer answer = call(module, {{"method", "GET"}, {"url", server_->url("/stall")}, {"timeout", 3600}});
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.error().find("too slow"), std::string::npos) << answer.error();
}

TEST_F(HttpModuleTest, RequestsReuseTheirConnection) {
  const auto module = module_for(*server_);
  for (int i = 0; i < 3; ++i) {
    const Answer answer = call(module, {{"method", "GET"}, {"url", server_->url("/hello")}});
    ASSERT_TRUE(answer.ok) << answer.value.dump();
  }
  EXPECT_EQ(server_->connections(), 1);
}

}  // namespace
}  // namespace kestrova
