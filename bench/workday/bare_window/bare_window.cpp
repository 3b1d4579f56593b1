// The bare side of the working-day memory benchmark: the least GTK 3 + WebKitGTK 4.1 program that
// shows a built page in a window the size of the product's main window (1150x750, at least
// 1055x670, undecorated, centred), with the web view set up as the product sets up the main
// window's (hidden-page timer throttling off, media without a gesture, autoplay allowed, console
// messages to stdout). The page's files are served from FOLDER over a custom scheme; a path that
// names no file gets index.html, as a page routed by browser history expects. WebDriver
// automation is always allowed, so the benchmark drives this program as it drives the product's
// WebDriver twin; the page learns its window label ("layout") the way the product's pages do,
// through window.__KESTROVA__.label, and nothing else: there is no bridge.
//   kestrova_bare FOLDER
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "webkit_fixture.h"

namespace {

constexpr char scheme[] = "bare";
constexpr int width = 1150, height = 750, min_width = 1055, min_height = 670;

std::string folder;

const char* content_type(const std::string& path) {
  const auto ends = [&](const char* suffix) { return g_str_has_suffix(path.c_str(), suffix); };
  if (ends(".html")) return "text/html";
  if (ends(".js")) return "text/javascript";
  if (ends(".css")) return "text/css";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  if (ends(".woff2")) return "font/woff2";
  return "application/octet-stream";
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* asked = webkit_uri_scheme_request_get_path(request);
  const std::string name = asked && *asked ? asked : "/";
  std::string path = folder + name;
  if (name.find("..") != std::string::npos || !g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) {
    path = folder + "/index.html";
  }
  gchar* body = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &body, &length, &error)) {
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(body, static_cast<gssize>(length), g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_content_type(response, content_type(path));
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

WebKitWebView* make_view(WebKitWebContext* context) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  WebKitUserScript* script = webkit_user_script_new("window.__KESTROVA__ = { label: \"layout\" };",
                                                    WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  WebKitWebsitePolicies* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            manager, "website-policies", policies, "is-controlled-by-automation",
                                            TRUE, nullptr));
  g_object_unref(policies);
  g_object_unref(manager);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  kestrova_bench::disable_hidden_page_timer_throttling(settings);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  return view;
}

WebKitWebView* the_view = nullptr;

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2 || !g_file_test((std::string(argv[1]) + "/index.html").c_str(), G_FILE_TEST_IS_REGULAR)) {
    g_printerr("usage: kestrova_bare FOLDER (the built bare page, with index.html)\n");
    return 2;
  }
  folder = argv[1];
  WebKitWebContext* context = kestrova_bench::make_fixture_context("bare", scheme, serve, &the_view);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Kestrova助手 bare");
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  GdkGeometry least{};
  least.min_width = min_width;
  least.min_height = min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &least, GDK_HINT_MIN_SIZE);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  the_view = make_view(context);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(the_view));
  g_signal_connect(the_view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer) { gtk_main_quit(); }), nullptr);
  webkit_web_view_load_uri(the_view, (std::string(scheme) + "://localhost/").c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
