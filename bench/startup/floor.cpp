// The floor of start-up and memory: the least a GTK 3 + WebKitGTK 4.1 program does to open the same
// two start windows as the product. "main" is 430x660, undecorated, centred and shown; "small" is
// 164x38 at (1500, 800), undecorated, transparent, kept above, without a taskbar entry, created
// hidden. Each loads a small static page from memory over a custom scheme, with a per-window user
// script and message handler like the product's bridge, and hidden-page timer throttling off.
// WebDriver automation is always allowed, so the benchmark drives this program exactly as it drives
// the product's WebDriver twin.
//
// The main page marks "floor-drawn" (User Timing) once its load event has ended and the next
// animation frame has run: the same end point as the product's login page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>

#include "webkit_fixture.h"

namespace {

constexpr char scheme[] = "floor";

constexpr char main_page[] = R"(<!doctype html>
<html lang="en"><head><meta charset="UTF-8"><title>floor</title>
<style>html,body{margin:0;height:100vh;background:transparent;font:16px sans-serif}
h1{margin:0;padding:120px 0 0;text-align:center;color:#0f0f0f}</style></head>
<body><h1 id="title">Kestrova floor</h1>
<script>
addEventListener("load", () => requestAnimationFrame(() => performance.mark("floor-drawn")));
</script></body></html>)";

constexpr char small_page[] = R"(<!doctype html>
<html lang="en"><head><meta charset="UTF-8"><title>floor small</title>
<style>html,body{margin:0;height:100vh;background:transparent}
div{height:36px;border-radius:19px;background:#1677ff;color:#fff;text-align:center;line-height:36px}</style>
</head><body><div id="badge">0</div></body></html>)";

struct StartWindow {
  const char* label;
  const char* path;
  const char* title;
  int width, height;
  int x, y;  // -1: centred
  bool shown, transparent;
};

constexpr StartWindow start_windows[] = {
    {"main", "/main", "floor", 430, 660, -1, -1, true, false},
    {"small", "/small", "floor small", 164, 38, 1500, 800, false, true},
};

WebKitWebView* first_view = nullptr;

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const char* body = (path && std::strcmp(path, "/small") == 0) ? small_page : main_page;
  GInputStream* stream = g_memory_input_stream_new_from_data(body, -1, nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(std::strlen(body)));
  webkit_uri_scheme_response_set_content_type(response, "text/html");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

WebKitWebView* make_view(WebKitWebContext* context, const StartWindow& w) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  const std::string source = std::string("window.__FLOOR__ = { label: \"") + w.label + "\" };";
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  g_signal_connect(manager, "script-message-with-reply-received::floor", G_CALLBACK(on_message), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "floor", nullptr);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            manager, "is-controlled-by-automation", TRUE, nullptr));
  g_object_unref(manager);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  kestrova_bench::disable_hidden_page_timer_throttling(settings);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  if (w.transparent) {
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  }
  return view;
}

void open_window(WebKitWebContext* context, const StartWindow& w) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), w.title);
  gtk_window_set_default_size(GTK_WINDOW(window), w.width, w.height);
  GdkGeometry fixed{};
  fixed.min_width = fixed.max_width = w.width;
  fixed.min_height = fixed.max_height = w.height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &fixed,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  if (w.transparent) {
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) gtk_widget_set_visual(window, rgba);
    gtk_widget_set_app_paintable(window, TRUE);
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(window), TRUE);
  }
  if (w.x < 0) {
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  } else {
    gtk_window_move(GTK_WINDOW(window), w.x, w.y);
  }
  g_signal_connect(window, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);

  WebKitWebView* view = make_view(context, w);
  if (!first_view) first_view = view;
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));
  gtk_widget_realize(window);
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer) { gtk_main_quit(); }), nullptr);
  const std::string address = std::string(scheme) + "://localhost" + w.path;
  webkit_web_view_load_uri(view, address.c_str());
  if (w.shown) gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = kestrova_bench::make_fixture_context("floor", scheme, serve, &first_view);

  for (const auto& w : start_windows) open_window(context, w);
  gtk_main();
  return 0;
}
