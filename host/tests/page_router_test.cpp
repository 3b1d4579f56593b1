/*
 * Tests PageRouter, which takes one JSON message from a page in the form {"op": ..., "args": ...}
 * and answers it exactly once through a Reply. The fixture builds the router on first use from a
 * HostConfig, a FakeApp with two windows, a RecordingSink that collects event deliveries, and a
 * recording plugin. Lambdas stand in for the command dispatcher, the http module and opening
 * external addresses. Each test checks the replies, what reached these fakes, and which pages the
 * sink delivered events to.
 */
#include "shell/bridge/page_router.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/fake_app.h"
#include "fakes/recording_sink.h"

namespace kestrova {
namespace {

using testing::ExitCalled;
using testing::FakeApp;
using testing::RecordingSink;
using testing::ReplyProbe;

class RecordingPlugin : public Plugin {
 public:
  struct Handled {
    std::string op;
    Json args;
    PageRef page;
  };
  std::vector<Handled> handled;
  std::vector<PageId> gone;

  // The router matches "websocket.<op>" messages to this plugin by this name.
  [[nodiscard]] std::string name() const override { return "websocket"; }
  void attach(PageSink& /*sink*/) override {}
  void handle(const std::string& op, const Json& args, const PageRef& page, Reply reply) override {
    handled.push_back({op, args, page});
    reply.ok(7);
  }
  void page_gone(PageId page) override { gone.push_back(page); }
};

// The fake app has windows only for login and small. layout_page is therefore a page whose label
// names no fake window until window.create makes one.
const PageRef login_page{1, "login"};
const PageRef small_page{2, "small"};
const PageRef layout_page{3, "layout"};

class PageRouterTest : public ::testing::Test {
 protected:
  // The second argument of add matches what window.isVisible reports: true for login and false for
  // small. The login size of 430 by 660 is what window.outerSize answers.
  PageRouterTest() {
    config.package.product_name = "Kestrova助手";
    config.package.version = "1.0.3";
    // Admits mailto, tel, http or https followed by a word character and at least one more
    // character.
    config.open_rule = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";
    // Only the host modules listed here are offered. Operations of any other host module fail with
    // "module not offered: <module>".
    config.modules = {"application", "event", "window", "os", "http", "process", "shell", "notification"};
    app.fake_windows.add("login", true);
    app.fake_windows.add("small", false);
    app.fake_windows.windows["login"].definition.width = 430;
    app.fake_windows.windows["login"].definition.height = 660;
  }

  // The router is built on the first call and then reused. offer_http is read only while building,
  // so a test must set it before its first call; command_throws and open_fails are read inside the
  // lambdas at call time.
  PageRouter& router() {
    if (!router_) {
      PageRouterDeps deps;
      deps.config = &config;
      deps.app = &app;
      deps.sink = &sink;
      // Records the call and then either throws, to check that the router turns the exception into
      // a failed reply, or answers "done".
      deps.commands = [this](CommandCall call) {
        commands.push_back({call.name, call.args, call.window, call.app});
        if (command_throws) throw std::runtime_error("dispatcher broke");
        call.reply.ok("done");
      };
      // Leaving deps.http empty removes the http module, and the router then answers "module not
      // offered: http".
      if (offer_http) {
        deps.http = [this](const Json& args, Reply reply) {
          http_calls.push_back(args);
          reply.ok(Json{{"status", 200}});
        };
      }
      deps.plugins = {&plugin};
      // Every address that reaches this is recorded, so a test can check that refused addresses
      // never got here. With open_fails set, the error text becomes the reply.
      deps.open_external = [this](const std::string& address) -> std::expected<void, std::string> {
        opened.push_back(address);
        if (open_fails) return std::unexpected("no handler for this address");
        return {};
      };
      router_.emplace(std::move(deps));
    }
    return *router_;
  }

  // Sends a raw message and checks that the reply fired exactly once, which the router must do for
  // every message, good or bad.
  ReplyProbe call(const PageRef& page, const std::string& message) {
    ReplyProbe probe;
    router().handle(page, message, probe.reply());
    EXPECT_EQ(probe.count, 1) << message;
    return probe;
  }
  // This overload always adds an "args" object. Cases that need args to be absent use the
  // raw-message overload instead.
  ReplyProbe call(const PageRef& page, const std::string& op, const Json& args) {
    return call(page, Json{{"op", op}, {"args", args}}.dump());
  }

  struct SeenCommand {
    std::string name;
    Json args;
    std::string window;
    AppHandle* app;
  };

  HostConfig config;
  FakeApp app;
  RecordingSink sink;
  RecordingPlugin plugin;
  std::vector<SeenCommand> commands;
  std::vector<Json> http_calls;
  std::vector<std::string> opened;
  bool command_throws = false;
  bool offer_http = true;
  bool open_fails = false;
  std::optional<PageRouter> router_;
};

// When ok is false, value is compared as the whole error text, not a part of it.
struct RouteCase {
  std::string message;
  bool ok;
  Json value;  // the answer, or the exact error text
};

// A missing label means the caller's window, which is login here, and a null label counts as
// missing. An unknown op in an offered module fails with "unknown operation". An op whose module
// is not offered fails with "module not offered", including "updater", which has no dot at all.
TEST_F(PageRouterTest, AnswersEachOperationOnce) {
  const RouteCase cases[] = {
      {R"({"op":"app.version"})", true, "1.0.3"},
      {R"({"op":"app.name","args":{}})", true, "Kestrova助手"},
      {R"({"op":"os.platform"})", true, "linux"},
      {R"({"op":"notification.isPermissionGranted"})", true, true},
      {R"({"op":"notification.requestPermission"})", true, "granted"},
      {R"({"op":"notification.send","args":{"title":"t","body":"b"}})", true, nullptr},
      {R"({"op":"window.exists","args":{"label":"small"}})", true, true},
      {R"({"op":"window.exists","args":{"label":"layout"}})", true, false},
      {R"({"op":"window.labels"})", true, Json::array({"login", "small"})},
      {R"({"op":"window.isVisible"})", true, true},
      {R"({"op":"window.isVisible","args":{"label":"small"}})", true, false},
      {R"({"op":"window.isMinimized","args":{"label":null}})", true, false},
      {R"({"op":"window.outerSize"})", true, Json{{"width", 430}, {"height", 660}}},
      {R"({"op":"window.outerPosition","args":{"label":"small"}})", true, Json{{"x", 0}, {"y", 0}}},
      {R"({"op":"window.currentMonitor"})", true,
       Json{{"name", "fake"},
            {"position", {{"x", 0}, {"y", 0}}},
            {"size", {{"width", 1920}, {"height", 1080}}},
            {"scaleFactor", 1.0}}},
      {R"({"op":"event.unlisten","args":{"id":999}})", true, nullptr},
      {R"({"op":"window.show","args":{"label":"ghost"}})", false, "window not found: ghost"},
      {R"({"op":"window.isVisible","args":{"label":"ghost"}})", false, "window not found: ghost"},
      {R"({"op":"app.getEngineVersion"})", false, "unknown operation: app.getEngineVersion"},
      {R"({"op":"window.fly"})", false, "unknown operation: window.fly"},
      {R"({"op":"os.version"})", false, "unknown operation: os.version"},
      {R"({"op":"shell.open2","args":{"path":"https://a1b"}})", false, "unknown operation: shell.open2"},
      {R"({"op":"fs.readTextFile","args":{"path":"/etc/passwd"}})", false, "module not offered: fs"},
      {R"({"op":"path.join"})", false, "module not offered: path"},
      {R"({"op":"dialog.open"})", false, "module not offered: dialog"},
      {R"({"op":"clipboard.readText"})", false, "module not offered: clipboard"},
      {R"({"op":"globalShortcut.register"})", false, "module not offered: globalShortcut"},
      {R"({"op":"cli.getMatches"})", false, "module not offered: cli"},
      {R"({"op":"updater"})", false, "module not offered: updater"},
  };
  for (const auto& c : cases) {
    const ReplyProbe probe = call(login_page, c.message);
    EXPECT_EQ(probe.ok, c.ok) << c.message << " -> " << probe.value.dump();
    EXPECT_EQ(probe.value, c.value) << c.message;
  }
}

// page_drawn is only set on a separately built router. app.drawn answers null from any page and
// calls page_drawn once per message, so two pages give a count of 2.
TEST_F(PageRouterTest, DrawnReportsReachTheHostFromAnyPage) {
  int drawn = 0;
  PageRouterDeps deps;
  deps.config = &config;
  deps.app = &app;
  deps.sink = &sink;
  deps.page_drawn = [&drawn] { ++drawn; };
  PageRouter with_listener(std::move(deps));
  for (const PageRef& page : {login_page, small_page}) {
    ReplyProbe probe;
    with_listener.handle(page, R"({"op":"app.drawn"})", probe.reply());
    EXPECT_TRUE(probe.ok);
    EXPECT_EQ(probe.value, nullptr);
  }
  EXPECT_EQ(drawn, 2);
  // Without a listener the report is simply answered.
  const ReplyProbe probe = call(login_page, R"({"op":"app.drawn"})");
  EXPECT_TRUE(probe.ok);
}

// Only a non-empty string is required, because the value depends on the machine running the test.
TEST_F(PageRouterTest, ArchitectureIsTheMachinesName) {
  const ReplyProbe probe = call(login_page, R"({"op":"os.arch"})");
  ASSERT_TRUE(probe.ok);
  ASSERT_TRUE(probe.value.is_string());
  EXPECT_FALSE(probe.value.get<std::string>().empty());
}

// Each bad message or argument fails with a text that names the offending field, and nothing is
// thrown out of handle.
TEST_F(PageRouterTest, MalformedMessagesAndBadArgumentsFailWithAText) {
  struct BadCase {
    std::string message;
    std::string error_part;
  };
  // op must be a non-empty string, args an object when present, and each field its own type. An
  // exit code must be an integer, so 1.5 fails.
  const BadCase cases[] = {
      {"not json", "not a JSON text"},
      {"", "not a JSON text"},
      {"[1,2]", "JSON object"},
      {"{}", "\"op\""},
      {R"({"op":5})", "\"op\""},
      {R"({"op":""})", "\"op\""},
      {R"({"op":"app.version","args":[1]})", "\"args\""},
      {R"({"op":"app.version","args":"x"})", "\"args\""},
      {R"({"op":"window.show","args":{"label":5}})", "\"label\""},
      {R"({"op":"window.setPosition","args":{"x":"1","y":2}})", "\"x\""},
      {R"({"op":"window.setPosition","args":{"x":1}})", "\"y\""},
      {R"({"op":"window.create","args":{"options":{}}})", "\"label\""},
      {R"({"op":"window.create","args":{"label":""}})", "\"label\""},
      {R"({"op":"event.listen","args":{}})", "\"event\""},
      {R"({"op":"event.listen","args":{"event":"e","target":3}})", "\"target\""},
      {R"({"op":"event.unlisten","args":{"id":"1"}})", "\"id\""},
      {R"({"op":"event.emit","args":{"payload":1}})", "\"event\""},
      {R"({"op":"process.exit","args":{"code":"1"}})", "\"code\""},
      {R"({"op":"process.exit","args":{"code":1.5}})", "\"code\""},
      {R"({"op":"shell.open","args":{}})", "\"path\""},
      {R"({"op":"shell.open","args":{"path":["https://a1b"]}})", "\"path\""},
      {R"({"op":"notification.send","args":{"body":"b"}})", "\"title\""},
      {R"({"op":"command","args":{"args":{}}})", "\"name\""},
      {R"({"op":"command","args":{"name":"upgrade","args":[1]}})", "\"args\""},
  };
  for (const auto& c : cases) {
    ReplyProbe probe;
    EXPECT_NO_THROW(router().handle(login_page, c.message, probe.reply())) << c.message;
    EXPECT_EQ(probe.count, 1) << c.message;
    EXPECT_FALSE(probe.ok) << c.message;
    ASSERT_TRUE(probe.value.is_string()) << c.message;
    EXPECT_NE(probe.value.get<std::string>().find(c.error_part), std::string::npos)
        << c.message << " -> " << probe.value.get<std::string>();
  }
  // No rejected command reached the dispatcher, and no rejected window.create added a window; the
  // two windows from the fixture remain.
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(app.fake_windows.windows.size() == 2);
}

// Without a label a window operation acts on the calling page's window; with one it acts on the
// named window. The fake logs each action as "<action> <label>", in call order.
TEST_F(PageRouterTest, WindowOperationsActOnTheCallersWindowUnlessOneIsNamed) {
  EXPECT_TRUE(call(small_page, "window.hide", Json::object()).ok);
  EXPECT_TRUE(call(small_page, "window.show", {{"label", "login"}}).ok);
  EXPECT_TRUE(call(login_page, "window.setPosition", {{"x", 1500}, {"y", 800}, {"label", "small"}}).ok);
  EXPECT_TRUE(call(login_page, "window.startDrag", Json::object()).ok);
  EXPECT_TRUE(call(login_page, "window.toggleMaximize", Json::object()).ok);
  EXPECT_TRUE(call(login_page, "window.setFocus", Json::object()).ok);
  EXPECT_TRUE(call(login_page, "window.minimize", {{"label", "small"}}).ok);
  EXPECT_TRUE(call(login_page, "window.unminimize", {{"label", "small"}}).ok);

  const std::vector<std::string> expected_log = {
      "hide small",      "show login",     "set_position small", "start_drag login", "toggle_maximize login",
      "set_focus login", "minimize small", "unminimize small",
  };
  EXPECT_EQ(app.fake_windows.log, expected_log);
  EXPECT_EQ(app.fake_windows.windows["small"].position.x, 1500);
  EXPECT_EQ(app.fake_windows.windows["small"].position.y, 800);
  EXPECT_TRUE(app.fake_windows.windows["login"].maximized);

  // close without a label closes the caller's own window, so login disappears.
  EXPECT_TRUE(call(login_page, "window.close", Json::object()).ok);
  EXPECT_FALSE(app.fake_windows.exists("login"));
}

// An entry in the fake's fail set makes that action fail, and the reply carries the fake's error
// text unchanged.
TEST_F(PageRouterTest, AFailedWindowOperationRejectsWithItsText) {
  app.fake_windows.fail.insert("show small");
  const ReplyProbe probe = call(login_page, "window.show", {{"label", "small"}});
  EXPECT_FALSE(probe.ok);
  EXPECT_EQ(probe.value, "show failed");
}

// window.create answers null straight away and reports its outcome as a created event from the new
// window. Only listeners targeting the new label receive it: the login page's listener on "layout"
// does, and the small page's listener on "small" does not.
TEST_F(PageRouterTest, WindowCreateAnswersNullThenEmitsCreatedFromTheNewWindow) {
  // The creating page listens on the new window's label; another page listens on its own label.
  const Json on_layout =
      call(login_page, "event.listen", {{"event", "kestrova://created"}, {"target", "layout"}}).value;
  call(small_page, "event.listen", {{"event", "kestrova://created"}, {"target", "small"}});

  const ReplyProbe probe = call(login_page, "window.create",
                                {{"label", "layout"},
                                 {"options",
                                  {{"url", "/"},
                                   {"width", 1150},
                                   {"height", 750},
                                   {"minWidth", 1055},
                                   {"decorations", false},
                                   {"title", "Kestrova助手"}}}});
  EXPECT_TRUE(probe.ok);
  EXPECT_EQ(probe.value, nullptr);

  // Options map onto WindowDefinition fields, for example minWidth to min_width, with sizes held
  // as doubles.
  ASSERT_TRUE(app.fake_windows.exists("layout"));
  const WindowDefinition& d = app.fake_windows.windows["layout"].definition;
  EXPECT_EQ(d.label, "layout");
  EXPECT_EQ(d.width, 1150.0);
  EXPECT_EQ(d.min_width, 1055.0);
  EXPECT_FALSE(d.decorations);

  // A delivery carries the event name, the listener id that event.listen returned, a null payload,
  // and the label of the new window as windowLabel.
  ASSERT_EQ(sink.deliveries.size(), 1U);
  EXPECT_EQ(sink.deliveries[0].page, login_page.id);
  EXPECT_EQ(sink.deliveries[0].data, (Json{{"event", "kestrova://created"},
                                           {"id", on_layout},
                                           {"payload", nullptr},
                                           {"windowLabel", "layout"}}));
}

// A create that fails still answers ok. The failure arrives as an error event from the requested
// label, with a text naming the cause: a duplicate label, a non-object options value, a
// wrong-typed or out-of-range size or position, or this external url.
TEST_F(PageRouterTest, WindowCreateFailuresAreEmittedAsErrorsFromTheNewWindow) {
  struct CreateCase {
    Json args;
    std::string error_part;
  };
  const CreateCase cases[] = {
      {{{"label", "small"}}, "already exists"},
      {{{"label", "upgrade"}, {"options", {{"width", "500"}}}}, "\"width\""},
      {{{"label", "preview"}, {"options", {{"url", "https://evil.example/"}}}}, "\"url\""},
      {{{"label", "third"}, {"options", "big"}}, "options"},
      {{{"label", "huge"}, {"options", {{"width", 1e9}}}}, "\"width\""},
      {{{"label", "negative"}, {"options", {{"height", -660}}}}, "\"height\""},
      {{{"label", "far"}, {"options", {{"x", 1e12}}}}, "\"x\""},
  };
  for (const auto& c : cases) {
    // Listeners from earlier cases remain, but each targets a different label, so only this case's
    // listener matches and exactly one delivery is expected.
    sink.deliveries.clear();
    const std::string label = c.args["label"];
    call(login_page, "event.listen", {{"event", "kestrova://error"}, {"target", label}});
    const ReplyProbe probe = call(login_page, "window.create", c.args);
    EXPECT_TRUE(probe.ok) << c.args.dump();
    ASSERT_EQ(sink.deliveries.size(), 1U) << c.args.dump();
    const Json& data = sink.deliveries[0].data;
    EXPECT_EQ(data["event"], "kestrova://error");
    EXPECT_EQ(data["windowLabel"], label);
    ASSERT_TRUE(data["payload"].is_string());
    EXPECT_NE(data["payload"].get<std::string>().find(c.error_part), std::string::npos) << data.dump();
  }
  // None of the failed creates left a window behind.
  EXPECT_EQ(app.fake_windows.labels(), (std::vector<std::string>{"login", "small"}));
}

// A listener without a target hears emits from any window, while a targeted one hears only emits
// from that label. The emitter is small, so the layout listener and login's listener on small
// receive each emit, but login's listener on login does not. Two emits times two listeners make
// four deliveries, in listen order, and an omitted payload arrives as null.
TEST_F(PageRouterTest, PageEmitsReachListenersByTheEmittingWindowsLabel) {
  const Json any = call(layout_page, "event.listen", {{"event", "floating"}}).value;
  const Json on_small = call(login_page, "event.listen", {{"event", "floating"}, {"target", "small"}}).value;
  call(login_page, "event.listen", {{"event", "floating"}, {"target", "login"}});

  EXPECT_TRUE(call(small_page, "event.emit", {{"event", "floating"}, {"payload", {{"show", true}}}}).ok);
  EXPECT_TRUE(call(small_page, "event.emit", {{"event", "floating"}}).ok);

  ASSERT_EQ(sink.deliveries.size(), 4U);
  EXPECT_EQ(sink.deliveries[0].page, layout_page.id);
  EXPECT_EQ(sink.deliveries[0].data["id"], any);
  EXPECT_EQ(sink.deliveries[0].data["payload"], (Json{{"show", true}}));
  EXPECT_EQ(sink.deliveries[0].data["windowLabel"], "small");
  EXPECT_EQ(sink.deliveries[1].page, login_page.id);
  EXPECT_EQ(sink.deliveries[1].data["id"], on_small);
  EXPECT_EQ(sink.deliveries[3].data["payload"], nullptr);
}

// A host emit names its source window, "upgrade" here. The listener targeting small misses it, and
// the small page's untargeted listener receives it.
TEST_F(PageRouterTest, HostEmitsFollowTheSameRule) {
  call(layout_page, "event.listen", {{"event", "updating_per"}, {"target", "small"}});
  const Json id = call(small_page, "event.listen", {{"event", "updating_per"}}).value;
  router().emit("updating_per", Json{{"done", true}, {"percent", 100}}, "upgrade");
  ASSERT_EQ(sink.deliveries.size(), 1U);
  EXPECT_EQ(sink.deliveries[0].page, small_page.id);
  EXPECT_EQ(sink.deliveries[0].data["id"], id);
}

// An unlisten from a page that does not own the id still answers ok but leaves the listener in
// place. Only the owner's unlisten removes it, which is why the layout page's delivery count stays
// at 1.
TEST_F(PageRouterTest, UnlistenByAnotherPageDoesNotRemoveTheListener) {
  const Json id = call(layout_page, "event.listen", {{"event", "roomPendingCountChange"}}).value;
  EXPECT_TRUE(call(small_page, "event.unlisten", {{"id", id}}).ok);
  router().emit("roomPendingCountChange", 3, "layout");
  EXPECT_EQ(sink.to(layout_page.id).size(), 1U);

  EXPECT_TRUE(call(layout_page, "event.unlisten", {{"id", id}}).ok);
  router().emit("roomPendingCountChange", 4, "layout");
  EXPECT_EQ(sink.to(layout_page.id).size(), 1U);
}

// page_gone drops every listener of that page and passes the page id on to each plugin.
TEST_F(PageRouterTest, PageGoneStopsItsDeliveriesAndTellsThePlugins) {
  call(layout_page, "event.listen", {{"event", "ws_bind"}});
  call(small_page, "event.listen", {{"event", "ws_bind"}});
  router().page_gone(layout_page.id);
  router().emit("ws_bind", nullptr, "login");

  ASSERT_EQ(sink.deliveries.size(), 1U);
  EXPECT_EQ(sink.deliveries[0].page, small_page.id);
  EXPECT_EQ(plugin.gone, std::vector<PageId>{layout_page.id});
}

// The dispatcher receives the command name, its args, the calling window's label and the app
// handle from the deps.
TEST_F(PageRouterTest, CommandCallCarriesTheNameArgsAndCallingWindow) {
  const ReplyProbe probe =
      call(layout_page, "command", {{"name", "upgrade"}, {"args", {{"downloadUrl", "https://x"}}}});
  EXPECT_TRUE(probe.ok);
  EXPECT_EQ(probe.value, "done");
  ASSERT_EQ(commands.size(), 1U);
  EXPECT_EQ(commands[0].name, "upgrade");
  EXPECT_EQ(commands[0].args, (Json{{"downloadUrl", "https://x"}}));
  EXPECT_EQ(commands[0].window, "layout");
  EXPECT_EQ(commands[0].app, &app);

  // Without args the dispatcher still gets an object.
  call(login_page, "command", {{"name", "main_window_created"}});
  ASSERT_EQ(commands.size(), 2U);
  EXPECT_EQ(commands[1].args, Json::object());
  EXPECT_EQ(commands[1].window, "login");
}

// The exception's message becomes the failure text of the reply, and the exception does not escape
// handle.
TEST_F(PageRouterTest, AThrowingHandlerFailsTheCallInsteadOfEscaping) {
  command_throws = true;
  const ReplyProbe probe =
      call(login_page, "command", {{"name", "protect_token"}, {"args", {{"value", "t"}}}});
  EXPECT_FALSE(probe.ok);
  EXPECT_EQ(probe.value, "dispatcher broke");
}

// An exit surfaces as ExitCalled thrown out of handle, so reaching ADD_FAILURE means no exit
// happened. A missing code exits with 0, and negative codes pass through unchanged.
TEST_F(PageRouterTest, ProcessExitReachesTheAppWithTheCode) {
  struct ExitCase {
    std::string message;
    int code;
  };
  const ExitCase cases[] = {
      {R"({"op":"process.exit","args":{"code":1}})", 1},
      {R"({"op":"process.exit","args":{"code":0}})", 0},
      {R"({"op":"process.exit"})", 0},
      {R"({"op":"process.exit","args":{"code":-2}})", -2},
  };
  for (const auto& c : cases) {
    ReplyProbe probe;
    try {
      router().handle(login_page, c.message, probe.reply());
      ADD_FAILURE() << "no exit for " << c.message;
    } catch (const ExitCalled& e) {
      EXPECT_EQ(e.code, c.code) << c.message;
    }
  }
}

// shell.open checks the path against config.open_rule before calling open_external. A refused path
// never reaches it, and the failure text mentions the open rule.
TEST_F(PageRouterTest, ShellOpenHonoursTheOpenRule) {
  struct OpenCase {
    std::string path;
    bool opened;
  };
  const OpenCase cases[] = {
      {"file:///etc/passwd", false}, {"ftp://x", false},
      {"https://", false},           {"https://example.com/legal/privacy.html", true},
      {"mailto:ab", true},
  };
  for (const auto& c : cases) {
    opened.clear();
    const ReplyProbe probe = call(login_page, "shell.open", {{"path", c.path}});
    EXPECT_EQ(probe.ok, c.opened) << c.path << " -> " << probe.value.dump();
    if (c.opened) {
      EXPECT_EQ(probe.value, nullptr);
      EXPECT_EQ(opened, std::vector<std::string>{c.path});
    } else {
      EXPECT_TRUE(opened.empty()) << c.path;
      EXPECT_NE(probe.value.get<std::string>().find("open rule"), std::string::npos);
    }
  }
}

// Launch errors come back as their own text. Program operations are refused outright, whatever
// program and args they carry, and none of them reaches open_external.
TEST_F(PageRouterTest, ShellOpenReportsAFailedLaunchAndNeverStartsPrograms) {
  open_fails = true;
  ReplyProbe probe = call(login_page, "shell.open", {{"path", "https://example.com/x"}});
  EXPECT_FALSE(probe.ok);
  EXPECT_EQ(probe.value, "no handler for this address");

  opened.clear();
  for (const char* op : {"shell.execute", "shell.spawn", "shell.kill", "shell.stdinWrite"}) {
    probe = call(login_page, op, {{"program", "sh"}, {"args", {"-c", "true"}}});
    EXPECT_FALSE(probe.ok) << op;
    EXPECT_NE(probe.value.get<std::string>().find("starting programs is not allowed"), std::string::npos)
        << op;
  }
  EXPECT_TRUE(opened.empty());
}

// The plugin gets the op without the "websocket." prefix, the args unchanged, and the calling page
// with both its id and its label.
TEST_F(PageRouterTest, PluginOperationsGoToThePluginByName) {
  const ReplyProbe probe = call(small_page, "websocket.connect", {{"url", "ws://127.0.0.1:8383"}});
  EXPECT_TRUE(probe.ok);
  EXPECT_EQ(probe.value, 7);
  ASSERT_EQ(plugin.handled.size(), 1U);
  EXPECT_EQ(plugin.handled[0].op, "connect");
  EXPECT_EQ(plugin.handled[0].args, (Json{{"url", "ws://127.0.0.1:8383"}}));
  EXPECT_EQ(plugin.handled[0].page.id, small_page.id);
  EXPECT_EQ(plugin.handled[0].page.label, "small");
}

// http.request forwards its args unchanged to the http module. Any other http operation is
// unknown.
TEST_F(PageRouterTest, HttpRequestGoesToTheHttpModuleWhenOffered) {
  const Json args = {{"method", "GET"}, {"url", "https://127.0.0.1:8443/x"}, {"timeout", 5000}};
  const ReplyProbe probe = call(layout_page, "http.request", args);
  EXPECT_TRUE(probe.ok);
  EXPECT_EQ(http_calls, std::vector<Json>{args});
  EXPECT_EQ(call(layout_page, "http.fetch", args).value, "unknown operation: http.fetch");
}

TEST_F(PageRouterTest, HttpIsNotOfferedWithoutAModule) {
  offer_http = false;
  const ReplyProbe probe = call(layout_page, "http.request", {{"method", "GET"}, {"url", "https://a"}});
  EXPECT_FALSE(probe.ok);
  EXPECT_EQ(probe.value, "module not offered: http");
}

// A code must fit in an int: values above 2147483647 or below -2147483648 fail naming "code" and
// cause no exit. 1e3 fails too, because JSON gives it as a floating-point number even though its
// value is whole.
TEST_F(PageRouterTest, ExitCodesOutsideTheIntegerRangeAreRefusedNotWrapped) {
  for (const char* code : {"18446744073709551615", "4294967295", "2147483648", "-2147483649", "1e3"}) {
    const std::string message = std::string(R"({"op":"process.exit","args":{"code":)") + code + "}}";
    ReplyProbe probe;
    EXPECT_NO_THROW(router().handle(login_page, message, probe.reply())) << code;  // no exit
    EXPECT_FALSE(probe.ok) << code;
    EXPECT_NE(probe.value.get<std::string>().find("\"code\""), std::string::npos) << probe.value.dump();
  }
  for (const auto& [code, expected] :
       {std::pair{"2147483647", 2147483647}, std::pair{"-2147483648", -2147483647 - 1}}) {
    // The lower bound in the pair above is written as -2147483647 - 1 so that its type stays int;
    // both bounds exit with exactly that code.
    const std::string message = std::string(R"({"op":"process.exit","args":{"code":)") + code + "}}";
    ReplyProbe probe;
    try {
      router().handle(login_page, message, probe.reply());
      ADD_FAILURE() << "no exit for " << code;
    } catch (const ExitCalled& e) {
      EXPECT_EQ(e.code, expected);
    }
  }
}

// The nesting limit is checked on the raw text and refuses payloads past it without crashing, even
// at 80,000 levels. nested wraps the payload in depth opening and closing marks inside the
// message's own two object levels. So 63 array levels are refused, while 60 pass.
TEST_F(PageRouterTest, DeeplyNestedMessagesAreRefusedBeforeParsing) {
  const auto nested = [](int depth, const std::string& open, const std::string& close) {
    std::string inner;
    for (int i = 0; i < depth; ++i) inner += open;
    for (int i = 0; i < depth; ++i) inner += close;
    return R"({"op":"event.emit","args":{"event":"e","payload":)" + inner + "}}";
  };
  // 80,000 levels (about 480 KB) used to overflow the stack; the limit is far above any real payload.
  for (const std::string& message :
       {nested(80000, "[", "]"), nested(80000, "{\"a\":", "}"), nested(63, "[", "]")}) {
    ReplyProbe probe;
    router().handle(login_page, message, probe.reply());
    EXPECT_FALSE(probe.ok);
    EXPECT_NE(probe.value.get<std::string>().find("nested deeper than 64"), std::string::npos)
        << probe.value.dump();
  }
  // Brackets inside strings are text, and a payload up to the limit passes.
  const ReplyProbe text =
      call(login_page, "event.emit", {{"event", "e"}, {"payload", std::string(5000, '[')}});
  EXPECT_TRUE(text.ok) << text.value.dump();
  ReplyProbe deep_enough;
  router().handle(login_page, nested(60, "[", "]"), deep_enough.reply());
  EXPECT_TRUE(deep_enough.ok) << deep_enough.value.dump();
}

// Positions far outside the screen coordinates, such as 1e9 or -40000, fail with a text mentioning
// the range. The accepted call shows that -20 and 32767 both lie inside that range.
TEST_F(PageRouterTest, SetPositionOutsideTheScreensRangeIsRefused) {
  for (const Json& position :
       {Json{{"x", 1e9}, {"y", 0}}, Json{{"x", 0}, {"y", -40000}}, Json{{"x", 0}, {"y", 1e300}}}) {
    const ReplyProbe probe = call(login_page, "window.setPosition", position);
    EXPECT_FALSE(probe.ok) << position.dump();
    EXPECT_NE(probe.value.get<std::string>().find("range"), std::string::npos) << probe.value.dump();
  }
  EXPECT_TRUE(call(login_page, "window.setPosition", {{"x", -20}, {"y", 32767}}).ok);
}

// modules is changed before the first call, so the router offers only application and window. Each
// refused call carries title, event and path together, so the failure comes from the module check
// and not from a missing argument. Plugins and commands are not host modules and stay available.
TEST_F(PageRouterTest, OnlyTheModulesOfTheContextAreOffered) {
  config.modules = {"application", "window"};
  EXPECT_TRUE(call(login_page, "app.version", Json::object()).ok);
  EXPECT_TRUE(call(login_page, "window.labels", Json::object()).ok);
  for (const auto& [op, module] : {std::pair{"notification.send", "notification"}, std::pair{"os.arch", "os"},
                                   std::pair{"event.emit", "event"}, std::pair{"http.request", "http"},
                                   std::pair{"process.exit", "process"}, std::pair{"shell.open", "shell"}}) {
    const ReplyProbe probe = call(login_page, op, {{"title", "t"}, {"event", "e"}, {"path", "https://a1b"}});
    EXPECT_FALSE(probe.ok) << op;
    EXPECT_EQ(probe.value, std::string("module not offered: ") + module);
  }
  // Plug-ins and the product's commands are not host modules of the context.
  EXPECT_TRUE(call(login_page, "websocket.connect", Json::object()).ok);
  EXPECT_TRUE(call(login_page, "command", {{"name", "protect_token"}}).ok);
}

}  // namespace
}  // namespace kestrova
