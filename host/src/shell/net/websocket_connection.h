#pragma once
// One client WebSocket connection (ws or wss) on an Asio io_context run by a single thread.
// start(), send() and close() may be called from any thread: they post to that thread, where
// all of the connection's state lives. Events come out on the io thread, in arrival order.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/bridge/reply.h"
#include "shell/json.h"
#include "shell/net/websocket_url.h"

namespace kestrova {

struct WebSocketEvent {
  // A message for the page: {type, data}, or {error: text} when reading failed.
  std::optional<Json> message;
  // Nothing more will come: the connection ended (or never opened, when message is empty).
  bool terminal = false;
};

class WebSocketConnection {
 public:
  using EventSink = std::function<void(WebSocketEvent)>;

  WebSocketConnection() = default;
  WebSocketConnection(const WebSocketConnection&) = delete;
  WebSocketConnection& operator=(const WebSocketConnection&) = delete;
  WebSocketConnection(WebSocketConnection&&) = delete;
  WebSocketConnection& operator=(WebSocketConnection&&) = delete;
  virtual ~WebSocketConnection() = default;

  // Resolves, connects, shakes hands; answers `reply` with `id` once open, or with an error.
  virtual void start(Reply reply) = 0;
  // Queues one text frame; `reply` is answered with null once written, or with an error.
  virtual void send_text(std::string text, Reply reply) = 0;
  // Closes with the normal close code; no event follows apart from a terminal one.
  virtual void close() = 0;
};

struct WebSocketConnectionSettings {
  std::uint64_t id = 0;
  WebSocketTarget target;
  std::chrono::milliseconds connect_timeout{15000};
};

[[nodiscard]] std::shared_ptr<WebSocketConnection> make_websocket_connection(
    boost::asio::io_context& io, boost::asio::ssl::context& tls, WebSocketConnectionSettings settings,
    WebSocketConnection::EventSink events);

}  // namespace kestrova
