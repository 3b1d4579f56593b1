#pragma once
// A WebSocket server on 127.0.0.1 (port chosen by the system) for tests of the client: plain, or
// over TLS when made with a certificate.
// Paths: "/hang" reads the upgrade request and never answers it; any other path accepts and
// then, per text frame received:
//   "close:<code>:<reason>"  closes with that code and reason
//   "ping:<payload>"         sends a ping with that payload
//   anything else            is echoed back as a text frame
// It records what it received and how each connection ended.
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "connection_threads.h"

namespace kestrova::testing {

class WebSocketTestServer {
 public:
  WebSocketTestServer() { start(); }
  // wss: TLS with this certificate chain and key.
  WebSocketTestServer(const std::string& cert_file, const std::string& key_file)
      : tls_(tls_server_context(cert_file, key_file)) {
    start();
  }
  WebSocketTestServer(const WebSocketTestServer&) = delete;
  WebSocketTestServer& operator=(const WebSocketTestServer&) = delete;
  WebSocketTestServer(WebSocketTestServer&&) = delete;
  WebSocketTestServer& operator=(WebSocketTestServer&&) = delete;

  ~WebSocketTestServer() {
    {
      const std::scoped_lock lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    listener_.stop();
  }

  [[nodiscard]] std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return std::string(tls_ ? "wss://" : "ws://") + host + ":" + std::to_string(listener_.port()) + path;
  }

  // Waits (up to a generous cap) until `pred` holds over the recorded state.
  template <class Pred>
  bool wait_for(Pred pred, std::chrono::milliseconds cap = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, cap, [&] { return pred(*this); });
  }

  // Read under wait_for's lock, or after the traffic has settled.
  std::vector<std::string> received;  // text frames, all connections, in order
  std::vector<int> client_closes;     // close codes the clients sent
  int opened = 0;                     // handshakes completed
  int ended = 0;                      // connections over, however they ended

 private:
  void start() {
    listener_.start([this](boost::asio::ip::tcp::socket& socket) {
      serve_plain_or_tls(socket, tls_ ? &*tls_ : nullptr, [this](auto& stream) { serve_stream(stream); });
      update([](WebSocketTestServer& s) { ++s.ended; });
    });
  }

  template <class F>
  void update(F f) {
    {
      const std::scoped_lock lock(mutex_);
      f(*this);
    }
    changed_.notify_all();
  }

  template <class Stream>
  void serve_stream(Stream& socket) {
    namespace http = boost::beast::http;
    namespace websocket = boost::beast::websocket;
    boost::system::error_code ec;
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> req;
    http::read(socket, buffer, req, ec);
    if (ec) return;
    if (req.target() == "/hang") {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_; });
      return;
    }
    websocket::stream<Stream&> ws(socket);
    ws.accept(req, ec);
    if (ec) return;
    update([](WebSocketTestServer& s) { ++s.opened; });
    for (;;) {
      boost::beast::flat_buffer frame;
      ws.read(frame, ec);
      if (ec == websocket::error::closed) {
        const int code = static_cast<int>(ws.reason().code);
        update([code](WebSocketTestServer& s) { s.client_closes.push_back(code); });
        return;
      }
      if (ec) return;
      const std::string text = boost::beast::buffers_to_string(frame.data());
      update([&text](WebSocketTestServer& s) { s.received.push_back(text); });
      if (text.starts_with("close:")) {
        const auto colon = text.find(':', 6);
        websocket::close_reason reason;
        reason.code = static_cast<std::uint16_t>(std::stoi(text.substr(6, colon - 6)));
        reason.reason = text.substr(colon + 1);
        ws.close(reason, ec);
        return;
      }
      if (text.starts_with("ping:")) {
        ws.ping(websocket::ping_data(text.substr(5)), ec);
      } else {
        ws.text(true);
        ws.write(boost::asio::buffer(text), ec);
      }
      if (ec) return;
    }
  }

  std::optional<boost::asio::ssl::context> tls_;  // none: plain ws
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  ConnectionThreads listener_;  // last: stopped before the state its handlers use goes
};

}  // namespace kestrova::testing
