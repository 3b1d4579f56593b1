#pragma once
// The native HTTP operation offered to pages ("http.request"). request() is called on the main
// thread; it checks the arguments and the HTTP scope there, then hands the transfer to the
// transfer engine and answers through the Reply from the transfer thread (the Reply's sink
// brings the answer to the main thread). Every redirect hop must stay in the scope and never
// goes from https to http.
//
// Arguments: {method, url, headers?, body?: {type: "Json"|"Form"|"Text", payload},
//             timeout?: whole seconds, responseType?: "Text"}
// Answer:    {status, headers: {lower-case name: value}, data: body text}
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "shell/bridge/reply.h"
#include "shell/json.h"
#include "shell/net/transfer.h"

namespace kestrova {

struct HttpModuleOptions {
  std::size_t body_limit = std::size_t{50} * 1024 * 1024;
  std::chrono::seconds default_timeout{30};
  std::chrono::seconds max_timeout{24 * 3600};  // a page's time-out is cut to this
  TransferLimits limits;                        // connect time-out and low-speed abort
};

class HttpModule {
 public:
  // `engine` must outlive the module.
  HttpModule(TransferEngine& engine, std::vector<std::string> scope, HttpModuleOptions options = {});

  void request(const Json& args, Reply reply) const;

 private:
  TransferEngine& engine_;
  std::vector<std::string> scope_;
  HttpModuleOptions options_;
};

}  // namespace kestrova
