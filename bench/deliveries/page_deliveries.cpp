// How much a page's web process keeps per delivery from the host, by the way the delivery is made:
//   function  as the host delivers: one function body (the bridge's), the data as its argument;
//   script    a new script text per delivery, the data inside it as a string literal.
// One window with a small page whose entry keeps the newest 300 records, as a pending list would.
// Deliveries of a room event's frame (about 600 bytes) are made at RATE a second for SECONDS; every
// 15 s a line gives the web process's RSS and anonymous memory, and the last line the change in
// anonymous memory since the first sample and per delivery.
//   kestrova_page_deliveries function|script RATE SECONDS
#include <dirent.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/bridge/bridge_script.h"

namespace {

constexpr char page[] = R"(<!doctype html><html><body><div id="count">0</div><script>
var list = [];
var count = 0;
window.__KESTROVA__ = { __deliver: function (kind, data) {
  list.unshift(data.payload.data);
  if (list.length > 300) list.length = 300;
  if (++count % 50 === 0) document.getElementById('count').textContent = String(count);
} };
</script></body></html>)";

bool as_script = false;
int rate = 0;
long delivered = 0;
long first_anonymous_kb = -1;
long first_delivered = 0;
WebKitWebView* view = nullptr;

// A pushed room event as the host hands it on: the event frame with its record.
std::string frame(long n) {
  char text[768];
  std::snprintf(
      text, sizeof text,
      R"({"event":"new_room_events","id":7,"payload":{"data":{"id":%ld,"room_code":"0%ld0%ld",)"
      R"("event_type":%ld,"created_at":%ld,"is_handle":0,"handled_name":"","handled_time":0,)"
      R"("goods_name":"矿泉水","goods_num":2,"connect_data":"{\"goods_name\":\"矿泉水\",\"goods_num\":2}",)"
      R"("note":"房间卫生不太干净，请尽快处理。"}},"windowLabel":"layout"})",
      n, 3 + n % 6, 1 + n % 8, n % 6, 1765000000 + n);
  return text;
}

// The data as a JavaScript string literal (the frame holds no control characters).
std::string literal(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void deliver(const std::string& data) {
  if (as_script) {
    const std::string script =
        "(function(){var k=window.__KESTROVA__;if(k)k.__deliver(\"event\",JSON.parse(" + literal(data) +
        "));})();";
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    return;
  }
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", kestrova::deliver_kind_argument, g_variant_new_string("event"));
  g_variant_builder_add(&arguments, "{sv}", kestrova::deliver_data_argument,
                        g_variant_new_string(data.c_str()));
  webkit_web_view_call_async_javascript_function(view, kestrova::deliver_function_body.data(),
                                                 static_cast<gssize>(kestrova::deliver_function_body.size()),
                                                 g_variant_builder_end(&arguments), nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
}

// The web process started for this program (WebKit names its processes "WebKitWebProcess").
long web_process() {
  long found = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  while (dirent* entry = readdir(proc)) {
    const long pid = std::atol(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto end = line.rfind(')');
    const auto start = line.find('(');
    if (end == std::string::npos || start == std::string::npos) continue;
    std::istringstream rest(line.substr(end + 2));
    std::string state;
    long parent = 0;
    rest >> state >> parent;
    if (parent == getpid() && line.compare(start + 1, 15, "WebKitWebProces") == 0) found = pid;
  }
  closedir(proc);
  return found;
}

struct Memory {
  long rss_kb = 0;
  long anonymous_kb = 0;
};

Memory web_process_memory() {
  std::ifstream rollup("/proc/" + std::to_string(web_process()) + "/smaps_rollup");
  Memory memory;
  for (std::string line; std::getline(rollup, line);) {
    if (line.rfind("Rss:", 0) == 0) memory.rss_kb = std::atol(line.c_str() + 4);
    if (line.rfind("Anonymous:", 0) == 0) memory.anonymous_kb = std::atol(line.c_str() + 10);
  }
  return memory;
}

// Prints one sample; the first is the baseline of the closing line.
long sample_anonymous_kb() {
  const Memory memory = web_process_memory();
  if (first_anonymous_kb < 0) {
    first_anonymous_kb = memory.anonymous_kb;
    first_delivered = delivered;
  }
  std::printf("%-8s %7ld delivered  RSS %7.1f MB  anonymous %7.1f MB\n", as_script ? "script" : "function",
              delivered, static_cast<double>(memory.rss_kb) / 1024.0,
              static_cast<double>(memory.anonymous_kb) / 1024.0);
  std::fflush(stdout);
  return memory.anonymous_kb;
}

gboolean sample(gpointer) {
  sample_anonymous_kb();
  return G_SOURCE_CONTINUE;
}

gboolean deliver_some(gpointer) {
  for (int i = 0; i < rate / 10; ++i) deliver(frame(delivered++));
  return G_SOURCE_CONTINUE;
}

gboolean finish(gpointer) {
  const long anonymous_kb = sample_anonymous_kb();
  const long count = delivered - first_delivered;
  const double grown_kb = static_cast<double>(anonymous_kb - first_anonymous_kb);
  std::printf("%-8s anonymous memory %+.1f MB over %ld deliveries, %.2f KB each\n",
              as_script ? "script" : "function", grown_kb / 1024.0, count,
              count > 0 ? grown_kb / static_cast<double>(count) : 0.0);
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const std::string way = argc == 4 ? argv[1] : "";
  rate = argc == 4 ? std::atoi(argv[2]) : 0;
  const int seconds = argc == 4 ? std::atoi(argv[3]) : 0;
  if ((way != "function" && way != "script") || rate < 10 || seconds < 30) {
    std::fprintf(stderr, "usage: kestrova_page_deliveries function|script RATE>=10 SECONDS>=30\n");
    return 2;
  }
  as_script = way == "script";
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
  webkit_web_view_load_html(view, page, "http://localhost/");
  // Deliveries start once the page is up; the first sample is the baseline, after a first batch.
  g_timeout_add_seconds(
      3,
      [](gpointer) -> gboolean {
        g_timeout_add(100, deliver_some, nullptr);
        return G_SOURCE_REMOVE;
      },
      nullptr);
  g_timeout_add_seconds(
      15,
      [](gpointer) -> gboolean {
        sample(nullptr);
        g_timeout_add_seconds(15, sample, nullptr);
        return G_SOURCE_REMOVE;
      },
      nullptr);
  g_timeout_add_seconds(static_cast<guint>(seconds), finish, nullptr);
  gtk_main();
  return 0;
}
