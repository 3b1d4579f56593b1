#pragma once
// A small HTTPS (or, made without a certificate, plain HTTP) server on 127.0.0.1 (port chosen by
// the system) for tests of the HTTP client. One thread accepts, one thread serves each
// connection. Routes:
//   /hello              200 "hello", header X-Test: yes
//   /echo               200, the request body
//   /status/<n>         status n, body "status <n>"
//   /redirect/<n>       302 to /redirect/<n-1>; /redirect/0 goes to /hello
//   /goto?<address>     302 to the address
//   /see-other          303 to /echo
//   /temporary          307 to /echo
//   /stall              200 declaring 100 bytes, sends 10 and then nothing (until the server stops)
//   /slow               never answers (until the server stops)
//   /big/<n>            n bytes, with Content-Length
//   /big-chunked/<n>    n bytes, chunked (no length known in advance)
//   /bytes              "a", 0xFF, 0xFE, "b": not UTF-8
#include <sys/socket.h>

#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <condition_variable>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "connection_threads.h"

namespace kestrova::testing {

struct RecordedRequest {
  std::string method;
  std::string target;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

class HttpsTestServer {
 public:
  HttpsTestServer(const std::string& cert_file, const std::string& key_file)
      : tls_(tls_server_context(cert_file, key_file)) {
    start();
  }
  // Plain HTTP.
  HttpsTestServer() { start(); }
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;
  HttpsTestServer(HttpsTestServer&&) = delete;
  HttpsTestServer& operator=(HttpsTestServer&&) = delete;

  ~HttpsTestServer() {
    {
      const std::scoped_lock lock(mutex_);
      stopping_ = true;
    }
    stopped_.notify_all();
    listener_.stop();
  }

  [[nodiscard]] unsigned short port() const { return listener_.port(); }
  [[nodiscard]] std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return std::string(tls_ ? "https://" : "http://") + host + ":" + std::to_string(port()) + path;
  }
  [[nodiscard]] int connections() const { return listener_.accepted(); }
  [[nodiscard]] std::vector<RecordedRequest> requests() const {
    const std::scoped_lock lock(mutex_);
    return requests_;
  }

 private:
  void start() {
    listener_.start([this](boost::asio::ip::tcp::socket& socket) {
      serve_plain_or_tls(socket, tls_ ? &*tls_ : nullptr, [this](auto& stream) { serve_stream(stream); });
    });
  }

  template <class Stream>
  void serve_stream(Stream& stream) {
    namespace http = boost::beast::http;
    boost::system::error_code ec;
    boost::beast::flat_buffer buffer;
    for (;;) {
      http::request<http::string_body> req;
      http::read(stream, buffer, req, ec);
      if (ec) return;
      record(req);
      if (req.target() == "/stall") {
        const std::string_view partial = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789";
        boost::asio::write(stream, boost::asio::buffer(partial.data(), partial.size()), ec);
        std::unique_lock lock(mutex_);
        stopped_.wait(lock, [this] { return stopping_; });
        return;
      }
      auto res = answer(req);
      if (!res) return;  // the slow route: the server stopped
      res->keep_alive(req.keep_alive());
      if (!res->chunked()) res->prepare_payload();
      http::write(stream, *res, ec);
      if (ec || !req.keep_alive()) return;
    }
  }

  void record(const boost::beast::http::request<boost::beast::http::string_body>& req) {
    RecordedRequest r{std::string(req.method_string()), std::string(req.target()), {}, req.body()};
    for (const auto& field : req) {
      std::string name(field.name_string());
      for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      r.headers[name] = std::string(field.value());
    }
    const std::scoped_lock lock(mutex_);
    requests_.push_back(std::move(r));
  }

  using Response = boost::beast::http::response<boost::beast::http::string_body>;

  std::unique_ptr<Response> answer(const boost::beast::http::request<boost::beast::http::string_body>& req) {
    namespace http = boost::beast::http;
    const std::string target(req.target());
    auto res = std::make_unique<Response>(http::status::ok, req.version());
    const auto number_after = [&](const std::string& prefix) {
      return std::stoi(target.substr(prefix.size()));
    };
    if (target == "/hello") {
      res->set("X-Test", "yes");
      res->body() = "hello";
    } else if (target == "/echo") {
      res->body() = req.body();
    } else if (target.starts_with("/status/")) {
      res->result(static_cast<unsigned>(number_after("/status/")));
      res->body() = "status " + target.substr(8);
    } else if (target.starts_with("/redirect/")) {
      const int n = number_after("/redirect/");
      res->result(http::status::found);
      res->set(http::field::location, n == 0 ? "/hello" : "/redirect/" + std::to_string(n - 1));
    } else if (target.starts_with("/goto?")) {
      res->result(http::status::found);
      res->set(http::field::location, target.substr(6));
    } else if (target == "/see-other" || target == "/temporary") {
      res->result(target == "/see-other" ? http::status::see_other : http::status::temporary_redirect);
      res->set(http::field::location, "/echo");
    } else if (target == "/slow") {
      std::unique_lock lock(mutex_);
      stopped_.wait(lock, [this] { return stopping_; });
      return nullptr;
    } else if (target.starts_with("/big-chunked/")) {
      res->body() = std::string(static_cast<std::size_t>(number_after("/big-chunked/")), 'x');
      res->chunked(true);
    } else if (target.starts_with("/big/")) {
      res->body() = std::string(static_cast<std::size_t>(number_after("/big/")), 'x');
    } else if (target == "/bytes") {
      res->body() = std::string(
          "a\xFF\xFE"
          "b");
    } else {
      res->result(http::status::not_found);
    }
    return res;
  }

  std::optional<boost::asio::ssl::context> tls_;  // none: plain HTTP
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::vector<RecordedRequest> requests_;
  ConnectionThreads listener_;  // last: stopped before the state its handlers use goes
};

}  // namespace kestrova::testing
