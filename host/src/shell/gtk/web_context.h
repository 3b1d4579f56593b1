#pragma once
// The one web context every window shares: persistent storage in the user's data folder and the
// page scheme that serves the embedded assets. Main thread only.
#include <webkit2/webkit2.h>

#include <string>

#include "shell/gtk/gobject_ptr.h"
#include "shell/host_config.h"

namespace kestrova::gtk {

struct WebStorageFolders {
  std::string data;   // $XDG_DATA_HOME (default ~/.local/share) + "/" + identifier
  std::string cache;  // $XDG_CACHE_HOME (default ~/.cache) + "/" + identifier
};

[[nodiscard]] WebStorageFolders web_storage_folders(const std::string& identifier);

// `assets` must outlive the context (the scheme handler reads it on every request).
[[nodiscard]] GObjectPtr<WebKitWebContext> make_web_context(const WebStorageFolders& folders, const AssetLookup& assets);

}  // namespace kestrova::gtk
