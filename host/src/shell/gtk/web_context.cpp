/*
 * Creates the shared WebKit context and sets how its web processes paint. A data manager rooted in
 * the given data and cache folders, together with memory-pressure settings at the fixed limit, is
 * passed in at construction. The page scheme is then registered and answered synchronously from
 * the embedded asset table, with 404 for unknown paths. When a PEM is given, that one certificate
 * is allowed for its host. make_web_context fails only when the PEM cannot be parsed.
 * choose_painting sets the CPU-rendering variable when no GPU is found.
 */
#include "shell/gtk/web_context.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/gpu.h"
#include "shell/assets/asset_protocol.h"
#include "shell/gtk/page_origin.h"
#include "shell/gtk/web_memory_limit.h"

namespace kestrova::gtk {
namespace {

// Finishes the request with an explicit length, status and MIME type. The memory stream takes its
// own reference on the bytes, so the caller may drop theirs after this returns.
void finish_with(WebKitURISchemeRequest* request, GBytes* bytes, int status, const char* mime) {
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes))));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), mime);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Answers on the main thread, synchronously, from the embedded table.
void serve_page_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const AssetLookup*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is served as the root path.
  auto asset = serve_asset(path ? path : "/", assets);
  if (!asset) {
    // Static storage lets g_bytes_new_static refer to the text without copying or freeing it.
    static constexpr char not_found[] = "not found";
    Owned<GBytes, g_bytes_unref> bytes(g_bytes_new_static(not_found, std::strlen(not_found)));
    finish_with(request, bytes.get(), 404, "text/plain");
    return;
  }
  // The buffer moves into GBytes' keeping, freed when WebKit has read it.
  auto* body = new std::vector<std::uint8_t>(std::move(asset->body));
  // The body is moved, not copied. The capture-less lambda converts to the plain GDestroyNotify,
  // and the vector is deleted when the last GBytes reference goes.
  Owned<GBytes, g_bytes_unref> bytes(g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); },
      body));
  finish_with(request, bytes.get(), 200, asset->mime.c_str());
}

// Built with g_object_new because the data manager and the memory-pressure settings are given as
// properties when the context is constructed.
GObjectPtr<WebKitWebContext> new_web_context(WebKitWebsiteDataManager* data_manager) {
  Owned<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free> pressure(
      webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(pressure.get(), web_process_memory_limit_mb);
  // The context keeps its own copy of the settings.
  return GObjectPtr<WebKitWebContext>(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager,
                                      "memory-pressure-settings", pressure.get(), nullptr)));
}

}  // namespace

void choose_painting() {
  // The final FALSE leaves a value the user already set untouched.
  if (!platform::has_gpu()) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
}

std::expected<GObjectPtr<WebKitWebContext>, std::string> make_web_context(
    const WebStorageFolders& folders, const AssetLookup& assets, const AcceptedCertificate& accepted) {
  GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
      "base-data-directory", folders.data.c_str(), "base-cache-directory", folders.cache.c_str(), nullptr));
  GObjectPtr<WebKitWebContext> context = new_web_context(data_manager.get());
  // Not registered as local: that would break module scripts and history.pushState.
  webkit_web_context_register_uri_scheme(context.get(), std::string(page_scheme).c_str(), serve_page_request,
                                         const_cast<AssetLookup*>(&assets), nullptr);
  if (!accepted.pem.empty()) {
    // Exactly this certificate, for this host only: TLS errors stay errors everywhere else.
    GError* error = nullptr;
    // A length of -1 means the PEM is read up to its terminating NUL.
    GObjectPtr<GTlsCertificate> certificate(g_tls_certificate_new_from_pem(accepted.pem.c_str(), -1, &error));
    if (!certificate) {
      // The error may be unset on failure, so a fixed reason stands in for its message.
      std::string reason = error ? error->message : "not a certificate";
      g_clear_error(&error);
      return std::unexpected("the stand-in service's certificate cannot be read: " + reason);
    }
    webkit_web_context_allow_tls_certificate_for_host(context.get(), certificate.get(),
                                                      accepted.host.c_str());
  }
  return context;
}

}  // namespace kestrova::gtk
