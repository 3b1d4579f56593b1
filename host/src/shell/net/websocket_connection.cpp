/*
 * Runs one client WebSocket connection as a state machine whose state is touched only by handlers
 * on the io_context, since every public call posts there first. Connecting goes resolve, TCP
 * connect, a TLS handshake for wss, then the WebSocket handshake, with a timer racing the whole
 * chain. Every failure on the way ends in fail_connect. Once open, a read loop turns each message
 * into an event for the sink, and an outbox queue lets only one text write run at a time. close
 * starts the close handshake, and the read loop's final error ends the connection and rejects
 * queued sends.
 */
#include "shell/net/websocket_connection.h"

#include <openssl/ssl.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <type_traits>
#include <utility>

#include "shell/utf8_text.h"

namespace kestrova {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using error_code = boost::beast::error_code;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// The unsigned cast keeps high bytes positive, e.g. 0xFF becomes 255 rather than -1.
Json byte_list(std::string_view bytes) {
  Json list = Json::array();
  for (const char c : bytes) list.push_back(static_cast<unsigned char>(c));
  return list;
}

// Builds the object the page receives, e.g. {type: "Text", data: "hi"}.
Json message(const char* type, Json data) { return Json{{"type", type}, {"data", std::move(data)}}; }

// Stream picks plain TCP or TLS over TCP, and if constexpr selects the TLS-only steps. Each
// pending handler holds a shared_ptr, which keeps the session alive until the last one has run.
template <class Stream>
class Session final : public WebSocketConnection, public std::enable_shared_from_this<Session<Stream>> {
 public:
  Session(net::io_context& io, net::ssl::context& tls, WebSocketConnectionSettings settings, EventSink events)
      : resolver_(io),
        ws_(make_stream(io, tls)),
        deadline_(io),
        settings_(std::move(settings)),
        events_(std::move(events)) {}

  // The deadline and the resolve start together on the io thread. The deadline fails the connect
  // only if the state is still connecting when it fires.
  void start(Reply reply) override {
    net::post(
        deadline_.get_executor(), [self = this->shared_from_this(), reply = std::move(reply)]() mutable {
          self->connect_reply_ = std::move(reply);
          self->deadline_.expires_after(self->settings_.connect_timeout);
          self->deadline_.async_wait([self](error_code ec) { self->on_deadline(ec); });
          self->resolver_.async_resolve(self->settings_.target.host, self->settings_.target.port,
                                        [self](error_code e, const tcp::resolver::results_type& results) {
                                          self->on_resolve(e, results);
                                        });
        });
  }

  void send_text(std::string text, Reply reply) override {
    net::post(deadline_.get_executor(),
              [self = this->shared_from_this(), text = std::move(text), reply = std::move(reply)]() mutable {
                // A frame sent before the connection opens or after it ends is refused at once,
                // not queued.
                if (self->state_ != State::open) {
                  reply.fail(self->closed_text());
                  return;
                }
                self->outbox_.emplace_back(std::move(text), std::move(reply));
                // Only a frame that finds the queue empty starts a write; later ones are chained
                // by on_write, so at most one async_write is outstanding.
                if (self->outbox_.size() == 1) self->write_next();
              });
  }

  void close() override {
    net::post(deadline_.get_executor(), [self = this->shared_from_this()] { self->on_close_requested(); });
  }

 private:
  enum class State { connecting, open, closing, closed };

  // The TLS stream needs the ssl context to be built, and the plain stream does not, so tls is
  // ignored there.
  static websocket::stream<Stream> make_stream(net::io_context& io, net::ssl::context& tls) {
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      return websocket::stream<Stream>(io, tls);
    } else {
      (void)tls;
      return websocket::stream<Stream>(io);
    }
  }

  std::string closed_text() const {
    return "websocket connection is closed: " + std::to_string(settings_.id);
  }

  void on_deadline(error_code ec) {
    if (ec) return;  // cancelled: the connection opened or ended first
    // Once open, failed or closed, an expiry does nothing. Otherwise a 15000 ms timeout reads
    // "timed out after 15000 ms".
    if (state_ == State::connecting) {
      fail_connect("websocket connect timed out after " + std::to_string(settings_.connect_timeout.count()) +
                   " ms");
    }
  }

  void on_resolve(error_code ec, const tcp::resolver::results_type& results) {
    if (ec)
      return fail_connect("websocket connect failed: cannot resolve " + settings_.target.host + ": " +
                          ec.message());
    // A step that completes after a timeout or close finds the socket already closed and the reply
    // already answered, so the chain stops here.
    if (state_ != State::connecting) return;
    // Tries each resolved endpoint in turn until one accepts.
    beast::get_lowest_layer(ws_).async_connect(
        results,
        [self = this->shared_from_this()](error_code e, const tcp::endpoint&) { self->on_connect(e); });
  }

  void on_connect(error_code ec) {
    if (ec) return fail_connect("websocket connect failed: " + ec.message());
    if (state_ != State::connecting) return;
    // SNI is set only when host does not parse as an IP address, i.e. when address_ec is set.
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      auto& tls = ws_.next_layer();
      const std::string& host = settings_.target.host;
      error_code address_ec;
      (void)net::ip::make_address(host, address_ec);
      // Server name indication carries names only, never addresses.
      if (address_ec && SSL_set_tlsext_host_name(tls.native_handle(), host.c_str()) != 1) {
        return fail_connect("websocket connect failed: cannot set the TLS server name");
      }
      // Peer verification plus a host-name check make a certificate valid for another name fail
      // the handshake.
      tls.set_verify_mode(net::ssl::verify_peer);
      tls.set_verify_callback(net::ssl::host_name_verification(host));
      tls.async_handshake(net::ssl::stream_base::client,
                          [self = this->shared_from_this()](error_code e) { self->on_tls_handshake(e); });
    } else {
      shake_hands();
    }
  }

  void on_tls_handshake(error_code ec) {
    if (ec) return fail_connect("websocket TLS handshake failed: " + ec.message());
    if (state_ != State::connecting) return;
    shake_hands();
  }

  void shake_hands() {
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    // host_header keeps any explicit port, and target is the path with its query.
    ws_.async_handshake(settings_.target.host_header, settings_.target.target,
                        [self = this->shared_from_this()](error_code e) { self->on_handshake(e); });
  }

  void on_handshake(error_code ec) {
    if (ec) return fail_connect("websocket handshake failed: " + ec.message());
    if (state_ != State::connecting) return;
    // If the timer already expired with its handler queued, cancel cannot stop it; the state being
    // open is what makes on_deadline do nothing.
    state_ = State::open;
    deadline_.cancel();
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view payload) {
      // Beast answers pings itself; the page only hears about them. Close arrives through on_read.
      if (kind == websocket::frame_type::ping) emit(message("Ping", byte_list(payload)), false);
      if (kind == websocket::frame_type::pong) emit(message("Pong", byte_list(payload)), false);
    });
    // The id reaches the page before any message of the connection: both travel the same queue.
    if (connect_reply_) connect_reply_->ok(Json(settings_.id));
    // Cleared so fail_connect can never answer the same reply again.
    connect_reply_.reset();
    read_next();
  }

  void read_next() {
    ws_.async_read(buffer_,
                   [self = this->shared_from_this()](error_code e, std::size_t n) { self->on_read(e, n); });
  }

  void on_read(error_code ec, std::size_t) {
    if (ec) {
      // Any state but open means close() began the close handshake, so this error is the expected
      // end. The bare terminal event makes the plug-in drop the entry.
      const bool by_us = state_ != State::open;
      state_ = State::closed;
      fail_outbox(closed_text());
      if (by_us) {
        emit(std::nullopt, true);
        return;  // the close handshake in progress ends the connection itself
      }
      if (ec == websocket::error::closed) {
        const auto& reason = ws_.reason();
        // A close without a code gives null data; otherwise, e.g., {code: 1000, reason: "bye"},
        // with the reason made valid UTF-8.
        Json data = reason.code == websocket::close_code::none
                        ? Json()
                        : Json{{"code", static_cast<int>(reason.code)},
                               {"reason",
                                to_valid_utf8(std::string_view(reason.reason.data(), reason.reason.size()))}};
        emit(message("Close", std::move(data)), true);
      } else {
        // Other read errors go out as {error: text}, which the plug-in delivers as {id, error}.
        emit(Json{{"error", ec.message()}}, true);
      }
      // No close handshake follows this error, so the socket is closed directly.
      beast::get_lowest_layer(ws_).close();
      return;
    }
    const std::string payload = beast::buffers_to_string(buffer_.data());
    // The whole buffer is consumed so the next read starts empty.
    buffer_.consume(buffer_.size());
    // got_text tells whether the message just read was text: text is made valid UTF-8, and binary
    // becomes a byte list.
    if (ws_.got_text()) {
      emit(message("Text", to_valid_utf8(payload)), false);
    } else {
      emit(message("Binary", byte_list(payload)), false);
    }
    // Once a close is under way its own operation reads up to the peer's answer.
    if (state_ == State::open) read_next();
  }

  void write_next() {
    // writing_ marks the front frame as in flight, so fail_outbox leaves it in place.
    writing_ = true;
    ws_.text(true);
    ws_.async_write(net::buffer(outbox_.front().first),
                    [self = this->shared_from_this()](error_code e, std::size_t) { self->on_write(e); });
  }

  void on_write(error_code ec) {
    writing_ = false;
    if (outbox_.empty()) return;
    if (ec) {
      outbox_.front().second.fail("websocket send failed: " + ec.message());
    } else {
      outbox_.front().second.ok(Json());
    }
    outbox_.pop_front();
    // The queue continues only while open. Otherwise writing_ is already false, so every remaining
    // frame is rejected.
    if (state_ == State::open && !outbox_.empty()) {
      write_next();
    } else {
      fail_outbox(closed_text());
    }
  }

  void on_close_requested() {
    switch (state_) {
      // Closing while connecting answers the start reply with an error and emits a bare terminal
      // event. Once closing or closed, further calls do nothing.
      case State::connecting:
        fail_connect("websocket connection closed before it opened");
        break;
      case State::open:
        state_ = State::closing;
        // Sends code 1000 and waits for the peer's answer. The pending async_read then fails and
        // takes on_read's by_us branch.
        ws_.async_close(websocket::close_code::normal,
                        [self = this->shared_from_this()](error_code e) { self->on_closed(e); });
        break;
      case State::closing:
      case State::closed:
        break;
    }
  }

  void on_closed(error_code ec) {
    if (ec) beast::get_lowest_layer(ws_).close();
    state_ = State::closed;
  }

  void fail_connect(const std::string& text) {
    // Only the first of timeout, failure or close request acts, so the reply is answered once.
    // Cancelling and closing makes every pending handler see an error.
    if (state_ != State::connecting) return;
    state_ = State::closed;
    deadline_.cancel();
    resolver_.cancel();
    beast::get_lowest_layer(ws_).close();
    if (connect_reply_) connect_reply_->fail(text);
    connect_reply_.reset();
    emit(std::nullopt, true);
  }

  void fail_outbox(const std::string& text) {
    // The frame being written stays: its bytes are in use until its handler runs.
    while (outbox_.size() > (writing_ ? 1U : 0U)) {
      outbox_.back().second.fail(text);
      outbox_.pop_back();
    }
  }

  void emit(std::optional<Json> msg, bool terminal) {
    if (events_) events_(WebSocketEvent{std::move(msg), terminal});
  }

  tcp::resolver resolver_;
  websocket::stream<Stream> ws_;
  net::steady_timer deadline_;
  beast::flat_buffer buffer_;
  // Each text paired with its reply. A deque keeps the front element's address when others are
  // pushed or popped, so the buffer handed to async_write stays valid.
  std::deque<std::pair<std::string, Reply>> outbox_;
  WebSocketConnectionSettings settings_;
  EventSink events_;
  std::optional<Reply> connect_reply_;
  // Moves connecting to open to closing to closed, or connecting straight to closed.
  State state_ = State::connecting;
  bool writing_ = false;
};

}  // namespace

std::shared_ptr<WebSocketConnection> make_websocket_connection(net::io_context& io, net::ssl::context& tls,
                                                               WebSocketConnectionSettings settings,
                                                               WebSocketConnection::EventSink events) {
  // A plain session also receives tls but does not use it.
  if (settings.target.secure)
    return std::make_shared<Session<TlsStream>>(io, tls, std::move(settings), std::move(events));
  return std::make_shared<Session<PlainStream>>(io, tls, std::move(settings), std::move(events));
}

}  // namespace kestrova
