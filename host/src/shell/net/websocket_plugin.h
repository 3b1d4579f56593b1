#pragma once
// The "websocket" plug-in: pages open client WebSocket connections (ws and wss) and send text
// frames; what arrives is delivered to the page under the kind "websocket" as
// {id, message: {type: "Text"|"Binary"|"Ping"|"Pong"|"Close", data}} or {id, error: text}.
// Connections run on the plug-in's own io thread; calls and deliveries happen on the main
// thread (asserted). A connection belongs to the page that opened it and ends with that page.
#include <chrono>
#include <memory>
#include <string>

#include "shell/bridge/plugin.h"
#include "shell/net/transfer.h"

namespace kestrova {

struct WebSocketOptions {
  std::chrono::milliseconds connect_timeout{15000};
  TlsTrust trust;  // wss: the system's CAs, plus the extra CA for its one host
};

[[nodiscard]] WebSocketOptions default_websocket_options();

[[nodiscard]] std::unique_ptr<Plugin> make_websocket_plugin(
    WebSocketOptions options = default_websocket_options());

}  // namespace kestrova
