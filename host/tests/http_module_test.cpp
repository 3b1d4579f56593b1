#include "shell/net/http_module.h"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <memory>
#include <string>
#include <vector>

#include "support/https_test_server.h"
#include "support/main_queue.h"

namespace kestrova {
namespace {

using testing::Answer;
using testing::HttpsTestServer;
using testing::MainQueue;

std::string tls_file(const std::string& name) { return std::string(KESTROVA_TEST_DATA) + "/tls/" + name; }

std::unique_ptr<HttpsTestServer> server_with(const std::string& cert) {
  return std::make_unique<HttpsTestServer>(tls_file(cert + ".pem"), tls_file(cert + ".key"));
}

class HttpModuleTest : public ::testing::Test {
 protected:
  // The "system" CAs of these tests are the secondary test CA, so both kinds of trust are seen.
  static HttpModuleOptions test_options() {
    HttpModuleOptions options;
    options.trust.extra_ca_file = tls_file("ca_primary.pem");
    options.trust.system_ca_file = tls_file("ca_secondary.pem");
    return options;
  }

  HttpModule module_for(const HttpsTestServer& server, HttpModuleOptions options = test_options()) {
    return HttpModule(
        [this](std::function<void()> work) {
          ++spawned_;
          boost::asio::post(pool_, std::move(work));
        },
        {server.url("/*")}, std::move(options));
  }

  Answer call(const HttpModule& module, const Json& args) {
    Answer answer;
    module.request(args, answer.reply());
    EXPECT_TRUE(main_.run_until([&] { return answer.answered; })) << args.dump();
    return answer;
  }

  MainQueue main_;
  boost::asio::thread_pool pool_{2};
  std::atomic<int> spawned_{0};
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
  EXPECT_EQ(spawned_.load(), 0);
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
  EXPECT_EQ(spawned_.load(), 0);
  EXPECT_TRUE(server_->requests().empty());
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

TEST_F(HttpModuleTest, ServerOfTheExtraCaIsRefusedWithoutIt) {
  HttpModuleOptions options = test_options();
  options.trust.extra_ca_file.clear();
  const auto module = module_for(*server_, options);
  const Answer answer = call(module, {{"method", "GET"}, {"url", server_->url("/hello")}});
  EXPECT_FALSE(answer.ok);
}

TEST_F(HttpModuleTest, UnreadableExtraCaFileFailsClearly) {
  HttpModuleOptions options = test_options();
  options.trust.extra_ca_file = tls_file("missing.pem");
  const auto module = module_for(*server_, options);
  const Answer answer = call(module, {{"method", "GET"}, {"url", server_->url("/hello")}});
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.error().find("missing.pem"), std::string::npos) << answer.error();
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
  HttpModuleOptions options = test_options();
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
  const HttpModule module([](std::function<void()> work) { work(); }, {url}, test_options());
  const Answer answer = call(module, {{"method", "GET"}, {"url", url}});
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.error().find("http request failed: "), std::string::npos) << answer.error();
}

}  // namespace
}  // namespace kestrova
