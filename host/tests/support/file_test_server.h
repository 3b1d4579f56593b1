#pragma once
// A small plain-HTTP server on 127.0.0.1 (port chosen by the system) that serves files the test
// sets up, the way a download server might: with or without Content-Length, behind a redirect,
// cut short, or stalled part-way until the test releases it. Unknown paths get 404. One thread
// accepts, one thread serves each connection; every answer closes its connection.
#include <sys/socket.h>

#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "connection_threads.h"

namespace kestrova::testing {

struct FileRoute {
  unsigned status = 200;
  std::string body;
  bool declare_length = true;  // false: chunked, no Content-Length
  // Sent as Content-Length beside a chunked body: a server that declares one length and sends
  // another.
  std::optional<std::size_t> declared_length;
  std::string location;                         // sent as Location when not empty
  std::size_t stall_after = std::string::npos;  // send this many body bytes, then wait for release
  std::size_t slice = 4096;                     // the body goes out in writes of this size
  std::size_t generated_size = 0;               // > 0: a body of this many 'x', made slice by slice
  std::chrono::milliseconds slice_pause{0};     // a wait after each slice: a server that trickles
};

class FileTestServer {
 public:
  FileTestServer() {
    listener_.start([this](boost::asio::ip::tcp::socket& socket) { serve(socket); });
  }
  FileTestServer(const FileTestServer&) = delete;
  FileTestServer& operator=(const FileTestServer&) = delete;
  FileTestServer(FileTestServer&&) = delete;
  FileTestServer& operator=(FileTestServer&&) = delete;

  ~FileTestServer() {
    {
      const std::scoped_lock lock(mutex_);
      stopping_ = true;
      released_ = true;
    }
    changed_.notify_all();
    listener_.stop();
  }

  void set(const std::string& path, FileRoute route) {
    const std::scoped_lock lock(mutex_);
    routes_[path] = std::move(route);
  }
  // Lets every stalled answer go on to its end.
  void release_stalls() {
    {
      const std::scoped_lock lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  // Waits until some answer has stalled.
  void wait_for_stall() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stalled_ > 0; });
  }

  [[nodiscard]] std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(listener_.port()) + path;
  }
  [[nodiscard]] std::vector<std::string> requested() const {
    const std::scoped_lock lock(mutex_);
    return requested_;
  }

 private:
  static std::string chunk_of(std::string_view bytes, bool chunked) {
    if (!chunked) return std::string(bytes);
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return size + std::string(bytes) + "\r\n";
  }

  void serve(boost::asio::ip::tcp::socket& socket) {
    namespace http = boost::beast::http;
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> req;
    boost::system::error_code ec;
    http::read(socket, buffer, req, ec);
    if (ec) return;
    const std::string target(req.target());
    FileRoute route;
    route.status = 404;
    route.body = "not found";
    {
      const std::scoped_lock lock(mutex_);
      requested_.push_back(target);
      const auto path = target.substr(0, target.find('?'));
      if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " X\r\nConnection: close\r\n";
    if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
    const std::size_t size = route.generated_size > 0 ? route.generated_size : route.body.size();
    head += route.declare_length ? "Content-Length: " + std::to_string(size) + "\r\n"
                                 : "Transfer-Encoding: chunked\r\n";
    if (route.declared_length) head += "Content-Length: " + std::to_string(*route.declared_length) + "\r\n";
    head += "\r\n";
    boost::asio::write(socket, boost::asio::buffer(head), ec);
    const bool chunked = !route.declare_length;
    const std::string_view body(route.body);
    const std::string generated(route.generated_size > 0 ? route.slice : 0, 'x');
    for (std::size_t at = 0; at < size && !ec;) {
      if (at == route.stall_after) {
        std::unique_lock lock(mutex_);
        ++stalled_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        if (stopping_) return;
      }
      std::size_t n = std::min(route.slice, size - at);
      if (at < route.stall_after) n = std::min(n, route.stall_after - at);
      const std::string_view bytes =
          route.generated_size > 0 ? std::string_view(generated).substr(0, n) : body.substr(at, n);
      boost::asio::write(socket, boost::asio::buffer(chunk_of(bytes, chunked)), ec);
      at += n;
      if (route.slice_pause.count() > 0 && at < size) {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, route.slice_pause, [this] { return stopping_; })) return;
      }
    }
    if (chunked && !ec) boost::asio::write(socket, boost::asio::buffer(std::string("0\r\n\r\n")), ec);
    ::shutdown(socket.native_handle(), SHUT_WR);
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  bool released_ = false;
  int stalled_ = 0;
  std::map<std::string, FileRoute> routes_;
  std::vector<std::string> requested_;
  ConnectionThreads listener_;  // last: stopped before the state its handlers use goes
};

}  // namespace kestrova::testing
