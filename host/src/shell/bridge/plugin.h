#pragma once
// A host plug-in owns the page operations "<name>.<op>". Calls arrive on the main thread.
#include <string>

#include "shell/bridge/page.h"
#include "shell/bridge/reply.h"
#include "shell/json.h"

namespace kestrova {

class Plugin {
 public:
  Plugin() = default;
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
  Plugin(Plugin&&) = delete;
  Plugin& operator=(Plugin&&) = delete;
  virtual ~Plugin() = default;

  [[nodiscard]] virtual std::string name() const = 0;
  // Called once when the host starts, before any page loads. The sink delivers to pages
  // (main thread only) under the plug-in's own kind.
  virtual void attach(PageSink& sink) = 0;
  virtual void handle(const std::string& op, const Json& args, const PageRef& page, Reply reply) = 0;
  // The page is gone: release everything it owned; deliver nothing more to it.
  virtual void page_gone(PageId page) = 0;
};

}  // namespace kestrova
