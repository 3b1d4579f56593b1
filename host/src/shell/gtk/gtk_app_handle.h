#pragma once
// The running shell as the product's host logic sees it.
#include <boost/asio/thread_pool.hpp>

#include <functional>

#include "shell/app_handle.h"

namespace kestrova {
class PageRouter;
}

namespace kestrova::gtk {

class GtkAppHandle final : public AppHandle {
 public:
  GtkAppHandle(Windows& windows, boost::asio::thread_pool& workers, TransferEngine& transfers)
      : windows_(windows), workers_(workers), transfers_(transfers) {}

  // The router exists after the handle (it is built with it); events emitted before are dropped.
  void set_router(PageRouter* router) { router_ = router; }

  Windows& windows() override { return windows_; }
  void emit(const std::string& event, const Json& payload, const std::string& source_label) override;
  void spawn(std::function<void()> work) override;
  TransferEngine& transfers() override { return transfers_; }
  [[noreturn]] void exit(int code) override;

 private:
  Windows& windows_;
  boost::asio::thread_pool& workers_;
  TransferEngine& transfers_;
  PageRouter* router_ = nullptr;
};

// Ends the process now with `code`; output written so far is flushed. Any thread.
[[noreturn]] void end_process(int code);

}  // namespace kestrova::gtk
