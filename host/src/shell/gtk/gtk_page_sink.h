#pragma once
// Delivers host messages to a page by calling the bridge's entry in its view. Main thread only.
#include "shell/bridge/page.h"
#include "shell/gtk/gtk_windows.h"

namespace kestrova::gtk {

class GtkPageSink final : public PageSink {
 public:
  explicit GtkPageSink(const GtkWindows& windows) : windows_(windows) {}
  bool deliver(PageId page, const std::string& kind, const Json& data) override;

 private:
  const GtkWindows& windows_;
};

}  // namespace kestrova::gtk
