#pragma once
// The accept side the test servers share: a listening socket on 127.0.0.1 (port chosen by the
// system), one thread that accepts, and one thread per connection running the server's handler.
// stop() wakes the accept, shuts every connection down and joins every thread. A server calls it
// first thing in its destructor, after waking the handlers that wait on its own state.
#include <sys/socket.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kestrova::testing {

class ConnectionThreads {
 public:
  using Handler = std::function<void(boost::asio::ip::tcp::socket&)>;

  ConnectionThreads() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {}
  ConnectionThreads(const ConnectionThreads&) = delete;
  ConnectionThreads& operator=(const ConnectionThreads&) = delete;
  ConnectionThreads(ConnectionThreads&&) = delete;
  ConnectionThreads& operator=(ConnectionThreads&&) = delete;
  ~ConnectionThreads() { stop(); }

  void start(Handler serve) {
    serve_ = std::move(serve);
    accept_thread_ = std::thread([this] { accept_loop(); });
  }

  void stop() {
    {
      const std::scoped_lock lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
    }
    if (accept_thread_.joinable()) {  // wake the blocking accept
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
  [[nodiscard]] int accepted() const { return accepted_.load(); }

 private:
  void accept_loop() {
    for (;;) {
      auto socket = std::make_shared<boost::asio::ip::tcp::socket>(io_);
      boost::system::error_code ec;
      acceptor_.accept(*socket, ec);
      const std::scoped_lock lock(mutex_);
      if (stopping_) return;
      if (ec) continue;
      ++accepted_;
      sockets_.push_back(socket);  // kept open until the server stops, so its descriptor is never reused
      threads_.emplace_back([this, socket] { serve_(*socket); });
    }
  }

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  Handler serve_;
  std::thread accept_thread_;
  std::mutex mutex_;
  bool stopping_ = false;
  std::atomic<int> accepted_{0};
  std::vector<std::shared_ptr<boost::asio::ip::tcp::socket>> sockets_;
  std::vector<std::thread> threads_;
};

// A TLS server context with this certificate chain and key.
inline boost::asio::ssl::context tls_server_context(const std::string& cert_file, const std::string& key_file) {
  boost::asio::ssl::context tls(boost::asio::ssl::context::tls_server);
  tls.use_certificate_chain_file(cert_file);
  tls.use_private_key_file(key_file, boost::asio::ssl::context::pem);
  return tls;
}

// Runs `serve_stream` on the connection as it is, or, given a TLS context, on its TLS stream once
// the handshake has succeeded.
template <class ServeStream>
void serve_plain_or_tls(boost::asio::ip::tcp::socket& socket, boost::asio::ssl::context* tls, ServeStream&& serve_stream) {
  if (tls == nullptr) return serve_stream(socket);
  boost::asio::ssl::stream<boost::asio::ip::tcp::socket&> stream(socket, *tls);
  boost::system::error_code ec;
  stream.handshake(boost::asio::ssl::stream_base::server, ec);
  if (ec) return;
  serve_stream(stream);
}

}  // namespace kestrova::testing
