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

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
      : tls_(boost::asio::ssl::context::tls_server),
        acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}),
        secure_(true) {
    tls_.use_certificate_chain_file(cert_file);
    tls_.use_private_key_file(key_file, boost::asio::ssl::context::pem);
    accept_thread_ = std::thread([this] { accept_loop(); });
  }
  // Plain HTTP.
  HttpsTestServer()
      : tls_(boost::asio::ssl::context::tls_server),
        acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}),
        secure_(false) {
    accept_thread_ = std::thread([this] { accept_loop(); });
  }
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
    {  // wake the blocking accept
      boost::asio::ip::tcp::socket poke(io_);
      boost::system::error_code ec;
      poke.connect(acceptor_.local_endpoint(), ec);
      accept_thread_.join();
    }
    std::vector<std::thread> threads;
    {
      const std::scoped_lock lock(mutex_);
      for (auto& socket : sockets_) ::shutdown(socket->native_handle(), SHUT_RDWR);
      threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
  }

  [[nodiscard]] unsigned short port() const { return acceptor_.local_endpoint().port(); }
  [[nodiscard]] std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return std::string(secure_ ? "https://" : "http://") + host + ":" + std::to_string(port()) + path;
  }
  [[nodiscard]] int connections() const { return connections_.load(); }
  [[nodiscard]] std::vector<RecordedRequest> requests() const {
    const std::scoped_lock lock(mutex_);
    return requests_;
  }

 private:
  void accept_loop() {
    for (;;) {
      auto socket = std::make_shared<boost::asio::ip::tcp::socket>(io_);
      boost::system::error_code ec;
      acceptor_.accept(*socket, ec);
      const std::scoped_lock lock(mutex_);
      if (stopping_) return;
      if (ec) continue;
      ++connections_;
      sockets_.push_back(socket);  // kept open until the server stops, so its descriptor is never reused
      threads_.emplace_back([this, socket] { serve(*socket); });
    }
  }

  void serve(boost::asio::ip::tcp::socket& socket) {
    if (!secure_) return serve_stream(socket);
    boost::asio::ssl::stream<boost::asio::ip::tcp::socket&> stream(socket, tls_);
    boost::system::error_code ec;
    stream.handshake(boost::asio::ssl::stream_base::server, ec);
    if (ec) return;
    serve_stream(stream);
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

  boost::asio::io_context io_;
  boost::asio::ssl::context tls_;
  boost::asio::ip::tcp::acceptor acceptor_;
  bool secure_;
  std::thread accept_thread_;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::atomic<int> connections_{0};
  std::vector<std::shared_ptr<boost::asio::ip::tcp::socket>> sockets_;
  std::vector<std::thread> threads_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace kestrova::testing
