#pragma once
// The native HTTP operation offered to pages ("http.request"). request() is called on the main
// thread; it checks the arguments and the HTTP scope there, then carries the transfer out on a
// worker given by `spawn` and answers through the Reply from that worker (the Reply's sink
// brings the answer to the main thread).
//
// Arguments: {method, url, headers?, body?: {type: "Json"|"Form"|"Text", payload},
//             timeout?: whole seconds, responseType?: "Text"}
// Answer:    {status, headers: {lower-case name: value}, data: body text}
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "shell/bridge/reply.h"
#include "shell/json.h"
#include "shell/net/http_transfer.h"

namespace kestrova {

struct HttpModuleOptions {
  TlsTrust trust;  // the extra CA file defaults to the build setting
  std::size_t body_limit = std::size_t{50} * 1024 * 1024;
  std::chrono::seconds default_timeout{30};
};

[[nodiscard]] HttpModuleOptions default_http_module_options();

class HttpModule {
 public:
  using Spawn = std::function<void(std::function<void()>)>;

  HttpModule(Spawn spawn, std::vector<std::string> scope,
             HttpModuleOptions options = default_http_module_options());

  void request(const Json& args, Reply reply) const;

 private:
  Spawn spawn_;
  std::vector<std::string> scope_;
  HttpModuleOptions options_;
};

}  // namespace kestrova
