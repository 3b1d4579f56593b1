#include "shell/net/websocket_plugin.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include "shell/main_thread.h"
#include "shell/net/build_trust.h"
#include "shell/net/websocket_connection.h"
#include "shell/net/websocket_url.h"

namespace kestrova {
namespace {

namespace net = boost::asio;

// A client context that verifies peers against the system's CAs (or the given file), plus the
// extra PEM when one is given. The error names what could not be loaded.
std::string set_up_trust(net::ssl::context& tls, const std::string& system_ca_file,
                         const std::string& extra_pem) {
  boost::system::error_code ec;
  if (system_ca_file.empty()) {
    tls.set_default_verify_paths(ec);
  } else {
    tls.load_verify_file(system_ca_file, ec);
  }
  if (ec) return "the system CA certificates cannot be read";
  tls.set_verify_mode(net::ssl::verify_peer);
  if (!extra_pem.empty()) {
    tls.add_certificate_authority(net::buffer(extra_pem), ec);
    if (ec) return "the extra CA cannot be read";
  }
  return {};
}

// Main-thread state. Tasks posted from the io thread hold it weakly, so they do nothing once
// the plug-in is gone.
struct Registry {
  struct Entry {
    PageId page = 0;
    std::shared_ptr<WebSocketConnection> connection;  // null once the connection has ended
  };
  PageSink* sink = nullptr;
  std::map<std::uint64_t, Entry> entries;
  std::uint64_t next_id = 1;
};

class WebSocketPlugin final : public Plugin {
 public:
  explicit WebSocketPlugin(WebSocketOptions options)
      : options_(std::move(options)),
        tls_(net::ssl::context::tls_client),
        tls_extra_(net::ssl::context::tls_client),
        work_(net::make_work_guard(io_)),
        registry_(std::make_shared<Registry>()) {
    thread_ = std::thread([this] { io_.run(); });
  }

  WebSocketPlugin(const WebSocketPlugin&) = delete;
  WebSocketPlugin& operator=(const WebSocketPlugin&) = delete;
  WebSocketPlugin(WebSocketPlugin&&) = delete;
  WebSocketPlugin& operator=(WebSocketPlugin&&) = delete;

  ~WebSocketPlugin() override {
    for (auto& [id, entry] : registry_->entries) {
      if (entry.connection) entry.connection->close();
    }
    work_.reset();
    io_.stop();
    if (thread_.joinable()) thread_.join();
    registry_->entries.clear();  // before the io_context the connections live on
  }

  [[nodiscard]] std::string name() const override { return "websocket"; }

  void attach(PageSink& sink) override { registry_->sink = &sink; }

  void handle(const std::string& op, const Json& args, const PageRef& page, Reply reply) override {
    require_main_thread("websocket plug-in: handle");
    if (op == "connect") return connect(args, page, std::move(reply));
    if (op == "send") return send(args, page, std::move(reply));
    reply.fail("unknown operation: websocket." + op);
  }

  void page_gone(PageId page) override {
    require_main_thread("websocket plug-in: page_gone");
    for (auto it = registry_->entries.begin(); it != registry_->entries.end();) {
      if (it->second.page == page) {
        if (it->second.connection) it->second.connection->close();
        it = registry_->entries.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  void connect(const Json& args, const PageRef& page, Reply reply) {
    if (!args.is_object() || !args.contains("url") || !args["url"].is_string()) {
      return reply.fail("websocket.connect needs {url: text}");
    }
    auto target = parse_websocket_url(args["url"].get<std::string>());
    if (!target) return reply.fail(target.error());
    // The extra CA is trusted for its one host only.
    const bool extra = target->secure && extra_ca_trusted_for(options_.trust, target->host);
    if (target->secure) {
      // The CAs are loaded with the first wss connection that needs them, not at start.
      std::optional<std::string>& trust_error = extra ? tls_extra_error_ : tls_error_;
      if (!trust_error) {
        trust_error = set_up_trust(extra ? tls_extra_ : tls_, options_.trust.system_ca_file,
                                   extra ? options_.trust.extra_ca_pem : std::string());
      }
      if (!trust_error->empty()) return reply.fail("websocket connect failed: " + *trust_error);
    }

    const std::uint64_t id = registry_->next_id++;
    auto connection = make_websocket_connection(
        io_, extra ? tls_extra_ : tls_,
        WebSocketConnectionSettings{id, std::move(*target), options_.connect_timeout},
        [weak = std::weak_ptr<Registry>(registry_), id, page = page.id](WebSocketEvent event) {
          post_to_main([weak, id, page, event = std::move(event)]() mutable {
            if (auto registry = weak.lock()) deliver(*registry, id, page, std::move(event));
          });
        });
    registry_->entries[id] = Registry::Entry{page.id, connection};
    connection->start(std::move(reply));
  }

  void send(const Json& args, const PageRef& page, Reply reply) {
    if (!args.is_object() || !args.contains("id") || !args["id"].is_number_integer()) {
      return reply.fail("websocket.send needs {id: number, message: {type: \"Text\", data: text}}");
    }
    const Json message = args.value("message", Json());
    if (!message.is_object() || message.value("type", Json()) != "Text" || !message.contains("data") ||
        !message["data"].is_string()) {
      return reply.fail("websocket.send supports only messages of the form {type: \"Text\", data: text}");
    }
    const auto id = args["id"].get<std::int64_t>();
    const auto it =
        id > 0 ? registry_->entries.find(static_cast<std::uint64_t>(id)) : registry_->entries.end();
    if (it == registry_->entries.end() || it->second.page != page.id) {
      return reply.fail("websocket connection not found: " + std::to_string(id));
    }
    if (!it->second.connection) return reply.fail("websocket connection is closed: " + std::to_string(id));
    it->second.connection->send_text(message["data"].get<std::string>(), std::move(reply));
  }

  static void deliver(Registry& registry, std::uint64_t id, PageId page, WebSocketEvent event) {
    require_main_thread("websocket plug-in: deliver");
    const auto it = registry.entries.find(id);
    if (it == registry.entries.end() || it->second.page != page) return;  // the page has gone
    if (event.message && registry.sink != nullptr) {
      Json& message = *event.message;
      const Json delivery = message.contains("error") ? Json{{"id", id}, {"error", message["error"]}}
                                                      : Json{{"id", id}, {"message", std::move(message)}};
      registry.sink->deliver(page, "websocket", delivery);
    }
    if (event.terminal) {
      if (event.message) {
        it->second.connection.reset();  // keep the id: a later send learns it is closed
      } else {
        registry.entries.erase(it);  // never opened, or closed at the page's request
      }
    }
  }

  WebSocketOptions options_;
  net::ssl::context tls_;                       // the system's CAs
  net::ssl::context tls_extra_;                 // the system's CAs and the extra CA, for its host only
  std::optional<std::string> tls_error_;        // set when tls_ is set up: empty, or what failed
  std::optional<std::string> tls_extra_error_;  // likewise for tls_extra_
  net::io_context io_;
  net::executor_work_guard<net::io_context::executor_type> work_;
  std::shared_ptr<Registry> registry_;
  std::thread thread_;
};

}  // namespace

WebSocketOptions default_websocket_options() {
  WebSocketOptions options;
  options.trust = tls_trust_from_build();
  return options;
}

std::unique_ptr<Plugin> make_websocket_plugin(WebSocketOptions options) {
  return std::make_unique<WebSocketPlugin>(std::move(options));
}

}  // namespace kestrova
