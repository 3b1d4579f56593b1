#pragma once
// The one web context every window shares: persistent storage in the user's data folder, the
// page scheme that serves the embedded assets and, in builds that talk to a stand-in service with
// its own test CA, that service's certificate accepted for its host. Main thread only.
#include <webkit2/webkit2.h>

#include <expected>
#include <string>

#include "shell/gtk/gobject_ptr.h"
#include "shell/host_config.h"

namespace kestrova::gtk {

struct WebStorageFolders {
  std::string data;   // the app's data folder (platform/app_data_dir.h), made private before use
  std::string cache;  // the app's cache folder
};

// A certificate the web view accepts for one host, besides what the system trusts.
struct AcceptedCertificate {
  std::string pem;  // empty: none
  std::string host;
};

// How the web processes paint. Without a graphics processor the web view's GPU painting runs on
// GL drawn in software: slower than painting on the processor, and its textures and caches sit in
// the web process's own memory (the main window's process held some 145 MB more over a working
// day). There the pages are painted on the processor, still composited. Reads the environment the
// web processes inherit, so it runs before anything else starts a thread; a value the user set
// stays.
void choose_painting();

// `assets` must outlive the context (the scheme handler reads it on every request). Fails when
// the accepted certificate is not a certificate.
[[nodiscard]] std::expected<GObjectPtr<WebKitWebContext>, std::string> make_web_context(
    const WebStorageFolders& folders, const AssetLookup& assets, const AcceptedCertificate& accepted);

}  // namespace kestrova::gtk
