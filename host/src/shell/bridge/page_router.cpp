/*
 * Takes each message a page posts through the bridge, checks its depth and shape, and routes its
 * "module.name" op to a host module, a plug-in or the product's command dispatcher. The answer
 * always goes through the given Reply. handle is the entry point: it pre-scans the depth, parses,
 * validates op and args, and calls route. route checks the config's module list before
 * dispatching. Any exception thrown on the way becomes the page's rejection. The router owns an
 * EventBus that carries event.* calls and host emissions to pages through the configured PageSink.
 * Everything runs on the main thread.
 */
#include "shell/bridge/page_router.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/os_info.h"
#include "platform/shell_open.h"
#include "shell/bridge/event_bus.h"
#include "shell/bridge/open_rule.h"
#include "shell/main_thread.h"
#include "shell/window/window_definition.h"

namespace kestrova {
namespace {

// A call that cannot be carried out as asked; its text becomes the page's rejection.
// Thrown and caught inside one call only.
struct CallError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Used when the dependencies bring no sink, so emissions still run but reach no page; every
// delivery reports the page as gone.
class NullSink : public PageSink {
 public:
  bool deliver(PageId /*page*/, const std::string& /*kind*/, const Json& /*data*/) override { return false; }
};

// Used when deps.config is null, so route always has a config to read. It is built once, on first
// use, and shared by every router.
const HostConfig& empty_config() {
  static const HostConfig config;
  return config;
}

// Far deeper than any message of ours; deep enough nesting would otherwise exhaust the stack in
// the recursive copies and dumps of the JSON value.
constexpr int max_message_depth = 64;

// Whether the JSON text nests arrays and objects deeper than `limit`, judged from the text alone
// before anything is parsed or copied. Brackets inside strings do not count.
bool nested_deeper_than(std::string_view text, int limit) {
  // Each '[' or '{' outside a string adds one level. With limit 64, the 65th unclosed opener
  // returns true at once, while "[\"[[[\"]" stays at depth 1 because escapes and string contents
  // are skipped. Malformed text is left for the parser to reject.
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// Holds only references to objects in handle's frame, valid during that one synchronous route
// call.
struct Call {
  const PageRef& page;
  const std::string& op;
  const Json& args;
  const Reply& reply;
};

// The member, or nullptr when it is absent or null.
const Json* member(const Json& args, std::string_view key) {
  // args is always an object here, because handle guarantees it. A member that is explicitly null
  // counts as absent, so optional arguments may be sent as null.
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return nullptr;
  return &*it;
}

// The op "window.setPosition", key "x" and "a number" give: invalid args for window.setPosition:
// "x" must be a number.
[[noreturn]] void bad_arg(const Call& call, std::string_view key, std::string_view expected) {
  throw CallError("invalid args for " + call.op + ": \"" + std::string(key) + "\" must be " +
                  std::string(expected));
}

std::string required_text(const Call& call, std::string_view key) {
  const Json* value = member(call.args, key);
  if (value == nullptr || !value->is_string()) bad_arg(call, key, "a text");
  return value->get<std::string>();
}

std::optional<std::string> optional_text(const Call& call, std::string_view key) {
  const Json* value = member(call.args, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) bad_arg(call, key, "a text");
  return value->get<std::string>();
}

// A screen coordinate: the window system takes 16-bit ones, so anything beyond would wrap.
int required_coordinate(const Call& call, std::string_view key) {
  const Json* value = member(call.args, key);
  if (value == nullptr || !value->is_number()) bad_arg(call, key, "a number");
  // The range is checked before rounding, so a value up to the limit passes and lround then rounds
  // half away from zero: 10.5 becomes 11, -10.5 becomes -11.
  const double number = value->get<double>();
  if (!std::isfinite(number) || number < min_window_coordinate || number > max_window_coordinate) {
    bad_arg(call, key, "a number within the screen's coordinate range (-32768 to 32767)");
  }
  return static_cast<int>(std::lround(number));
}

// Window operations act on the calling page's own window unless the page names another.
std::string window_label(const Call& call) { return optional_text(call, "label").value_or(call.page.label); }

Json size_json(const PhysicalSize& s) { return {{"width", s.width}, {"height", s.height}}; }
Json position_json(const PhysicalPosition& p) { return {{"x", p.x}, {"y", p.y}}; }
// A window with no monitor answers JSON null instead of an object.
Json monitor_json(const std::optional<Monitor>& m) {
  if (!m) return nullptr;
  return {{"name", m->name},
          {"position", position_json(m->position)},
          {"size", size_json(m->size)},
          {"scaleFactor", m->scale_factor}};
}

// Turns an expected value into the page's answer: success sends the converted value, failure sends
// the error text as the rejection.
template <typename T, typename ToJson>
void answer(const Reply& reply, const std::expected<T, std::string>& result, ToJson&& to_json) {
  if (result) {
    reply.ok(to_json(*result));
  } else {
    reply.fail(result.error());
  }
}

// A successful window action carries no value, so the page receives null.
void answer(const Reply& reply, const WindowResult& result) {
  if (result) {
    reply.ok(nullptr);
  } else {
    reply.fail(result.error());
  }
}

using WindowAction = WindowResult (Windows::*)(std::string_view);
using WindowQuestion = std::expected<bool, std::string> (Windows::*)(std::string_view) const;

// Built once on first use. The keys view string literals, so they stay valid for the whole
// program. route_window calls the stored member functions on the app's Windows.
const std::unordered_map<std::string_view, WindowAction>& window_actions() {
  static const std::unordered_map<std::string_view, WindowAction> actions = {
      {"show", &Windows::show},
      {"hide", &Windows::hide},
      {"close", &Windows::close},
      {"setFocus", &Windows::set_focus},
      {"minimize", &Windows::minimize},
      {"unminimize", &Windows::unminimize},
      {"maximize", &Windows::maximize},
      {"unmaximize", &Windows::unmaximize},
      {"toggleMaximize", &Windows::toggle_maximize},
      {"startDrag", &Windows::start_drag},
  };
  return actions;
}

const std::unordered_map<std::string_view, WindowQuestion>& window_questions() {
  static const std::unordered_map<std::string_view, WindowQuestion> questions = {
      {"isVisible", &Windows::is_visible},
      {"isMinimized", &Windows::is_minimized},
      {"isMaximized", &Windows::is_maximized},
  };
  return questions;
}

// These shell operations are refused by name, with their own message, instead of the generic
// unknown-operation text.
bool starts_programs(std::string_view name) {
  return name == "execute" || name == "spawn" || name == "kill" || name == "stdinWrite" ||
         name == "command" || name == "sidecar";
}

// One object shared by every router built without a sink.
NullSink null_sink;

// The name under which the context lists a host module the bridge calls `module`; nothing for
// names that are no host module (plug-ins, unknown ones).
std::optional<std::string_view> context_module_name(std::string_view module) {
  // "app" is listed as "application", the other host modules under their own names, and anything
  // else, such as a plug-in's name, gives nothing and is not checked against the module list.
  if (module == "app") return "application";
  for (const std::string_view own : {"event", "window", "os", "http", "process", "shell", "notification"}) {
    if (module == own) return own;
  }
  return std::nullopt;
}

void route_app(const PageRouterDeps& deps, const HostConfig& config, const Call& call, std::string_view name) {
  if (name == "version") return call.reply.ok(config.package.version);
  if (name == "name") return call.reply.ok(config.package.product_name);
  if (name == "drawn") {
    // The page_drawn callback is optional, and the call is answered with null either way.
    if (deps.page_drawn) deps.page_drawn();
    return call.reply.ok(nullptr);
  }
  throw CallError("unknown operation: " + call.op);
}

void route_event(EventBus& events, const Call& call, std::string_view name) {
  if (name == "listen") {
    const std::string event = required_text(call, "event");
    if (event.empty()) bad_arg(call, "event", "a non-empty text");
    // The answered id is what the page script keys its handler by. Delivery later carries the same
    // id back.
    const ListenerId id = events.listen(call.page.id, event, optional_text(call, "target"));
    return call.reply.ok(id);
  }
  if (name == "unlisten") {
    const Json* id = member(call.args, "id");
    // Ids are positive integers, so only an unsigned JSON number is accepted.
    if (id == nullptr || !id->is_number_unsigned()) bad_arg(call, "id", "a listener id");
    // The bus removes the listener only if this page registered it; otherwise the call still
    // succeeds and nothing changes.
    events.unlisten(call.page.id, id->get<ListenerId>());
    return call.reply.ok(nullptr);
  }
  if (name == "emit") {
    const std::string event = required_text(call, "event");
    if (event.empty()) bad_arg(call, "event", "a non-empty text");
    const auto payload_it = call.args.find("payload");
    // A missing payload and an explicit null both travel as null.
    const Json payload = payload_it == call.args.end() ? Json(nullptr) : *payload_it;
    // The call is answered before emitting. If the emission then threw, handle's catch would find
    // the reply already answered.
    call.reply.ok(nullptr);
    events.emit(event, payload, call.page.label);
    return;
  }
  throw CallError("unknown operation: " + call.op);
}

// The outcome of a creation reaches the pages as an event from the new window, whatever it is.
void create_window(Windows& windows, EventBus& events, const Call& call) {
  const std::string label = required_text(call, "label");
  if (label.empty()) bad_arg(call, "label", "a non-empty text");
  const Json* options = member(call.args, "options");
  WindowDefinition base;
  base.label = label;
  // Missing or null options read as an empty object, so only the label and the defaults define the
  // window.
  const auto definition = read_window_options(options ? *options : Json::object(), std::move(base));
  std::optional<std::string> error;
  if (!definition) {
    error = definition.error();
  } else if (auto created = windows.create(*definition); !created) {
    error = created.error();
  }
  call.reply.ok(nullptr);
  if (error) {
    events.emit("kestrova://error", *error, label);
  } else {
    events.emit("kestrova://created", nullptr, label);
  }
}

// Handles window operations on the calling window or a named one. An unknown name is rejected
// before the app's presence is checked, so it gets "unknown operation" even where the window
// module is not offered.
void route_window(AppHandle* app, EventBus& events, const Call& call, std::string_view name) {
  const bool known = name == "create" || name == "exists" || name == "labels" || name == "outerSize" ||
                     name == "outerPosition" || name == "setPosition" || name == "currentMonitor" ||
                     window_actions().contains(name) || window_questions().contains(name);
  if (!known) throw CallError("unknown operation: " + call.op);
  if (app == nullptr) throw CallError("module not offered: window");
  Windows& windows = app->windows();

  if (name == "create") return create_window(windows, events, call);
  // create and labels need no label. exists answers false for a missing window, while every later
  // operation rejects with "window not found".
  if (name == "labels") return call.reply.ok(windows.labels());
  const std::string label = window_label(call);
  if (name == "exists") return call.reply.ok(windows.exists(label));
  if (!windows.exists(label)) throw CallError("window not found: " + label);

  // Actions and questions are looked up in the tables and invoked through member pointers on the
  // one Windows object.
  if (const auto action = window_actions().find(name); action != window_actions().end()) {
    return answer(call.reply, (windows.*(action->second))(label));
  }
  if (const auto question = window_questions().find(name); question != window_questions().end()) {
    return answer(call.reply, (windows.*(question->second))(label), [](bool b) { return Json(b); });
  }
  if (name == "outerSize") return answer(call.reply, windows.outer_size(label), size_json);
  if (name == "outerPosition") return answer(call.reply, windows.outer_position(label), position_json);
  if (name == "currentMonitor") return answer(call.reply, windows.current_monitor(label), monitor_json);
  // setPosition
  const PhysicalPosition position{required_coordinate(call, "x"), required_coordinate(call, "y")};
  answer(call.reply, windows.set_position(label, position));
}

void route_os(const Call& call, std::string_view name) {
  if (name == "arch") return call.reply.ok(platform::os_arch());
  if (name == "platform") return call.reply.ok(platform::os_platform());
  throw CallError("unknown operation: " + call.op);
}

std::optional<int> route_process(AppHandle* app, const Call& call, std::string_view name) {
  // The module has exactly one operation, "exit".
  if (name != "exit") throw CallError("unknown operation: " + call.op);
  if (app == nullptr) throw CallError("module not offered: process");
  const Json* code = member(call.args, "code");
  // A missing or null code means exit code 0.
  if (code == nullptr) return 0;
  // A non-integer number is refused. 18446744073709551615 is compared as unsigned against INT_MAX
  // and refused, while -1 is read as signed and allowed.
  if (!code->is_number_integer()) bad_arg(call, "code", "an integer");
  // Read unsigned numbers as such: 18446744073709551615 must not turn into -1.
  const bool in_range =
      code->is_number_unsigned()
          ? code->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
          : code->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                code->get<std::int64_t>() <= std::numeric_limits<int>::max();
  if (!in_range) bad_arg(call, "code", "an integer within the exit code range");
  // The code goes back to handle, which ends the process after its try block.
  return code->get<int>();
}

void route_shell(const PageRouterDeps& deps, const HostConfig& config, const Call& call,
                 std::string_view name) {
  // Program-starting operations are refused before anything else is looked at.
  if (starts_programs(name)) throw CallError("starting programs is not allowed: " + call.op + " refused");
  if (name != "open") throw CallError("unknown operation: " + call.op);
  const std::string address = required_text(call, "path");
  // The rule is read from the config on every call. An invalid rule rejects with its own error
  // text, and a rule that finds no match rejects with the refusal.
  const auto allowed = open_rule_allows(config.open_rule, address);
  if (!allowed) throw CallError(allowed.error());
  if (!*allowed) throw CallError("shell.open refused: the address does not match the open rule");
  // An injected open_external takes precedence over the platform's default handler.
  const auto opened =
      deps.open_external ? deps.open_external(address) : platform::open_with_default_handler(address);
  answer(call.reply, opened);
}

// Permission questions always answer granted.
void route_notification(const Call& call, std::string_view name) {
  if (name == "isPermissionGranted") return call.reply.ok(true);
  if (name == "requestPermission") return call.reply.ok("granted");
  // send only checks that title is text and that body, if given, is text, so malformed calls
  // reject; a valid call answers null.
  if (name == "send") {
    (void)required_text(call, "title");
    (void)optional_text(call, "body");
    return call.reply.ok(nullptr);
  }
  throw CallError("unknown operation: " + call.op);
}

// Passes a page's "command" op to the product's dispatcher, which then owns the Reply.
void route_command(const PageRouterDeps& deps, const Call& call) {
  const std::string name = required_text(call, "name");
  // Missing or null args become an empty object, and any other non-object is rejected.
  Json args = Json::object();
  if (const Json* given = member(call.args, "args")) {
    if (!given->is_object()) bad_arg(call, "args", "an object");
    args = *given;
  }
  // Without a dispatcher every command is reported as not found.
  if (!deps.commands) throw CallError("command " + name + " not found");
  deps.commands(CommandCall{name, std::move(args), call.page.label, deps.app, call.reply});
}

// Returns the exit code when the page asked the process to end.
std::optional<int> route(const PageRouterDeps& deps, EventBus& events, const Call& call) {
  const HostConfig& config = deps.config ? *deps.config : empty_config();
  // "command" is handled before the module check, so the config's module list does not gate it.
  if (call.op == "command") {
    route_command(deps, call);
    return std::nullopt;
  }
  // "window.setPosition" splits into "window" and "setPosition". "app" alone gives an empty name
  // and so "unknown operation". "a.b.c" gives module "a" and name "b.c".
  const auto dot = call.op.find('.');
  const std::string_view module = std::string_view(call.op).substr(0, dot);
  const std::string_view name =
      dot == std::string::npos ? std::string_view() : std::string_view(call.op).substr(dot + 1);

  // The host's own modules answer only when the context offers them.
  if (const auto offered_as = context_module_name(module)) {
    // For example, "app.version" requires "application" in config.modules.
    if (std::ranges::find(config.modules, *offered_as) == config.modules.end()) {
      throw CallError("module not offered: " + std::string(module));
    }
  }
  if (module == "app") {
    route_app(deps, config, call, name);
  } else if (module == "event") {
    route_event(events, call, name);
  } else if (module == "window") {
    route_window(deps.app, events, call, name);
  } else if (module == "os") {
    route_os(call, name);
  } else if (module == "process") {
    return route_process(deps.app, call, name);
  } else if (module == "shell") {
    route_shell(deps, config, call, name);
  } else if (module == "notification") {
    route_notification(call, name);
  } else if (module == "http") {
    if (!deps.http) throw CallError("module not offered: http");
    if (name != "request") throw CallError("unknown operation: " + call.op);
    // The http callback receives the raw args and answers the reply itself.
    deps.http(call.args, call.reply);
  } else {
    // The first plug-in whose name equals the module takes the call, and null entries are skipped.
    for (Plugin* plugin : deps.plugins) {
      if (plugin != nullptr && plugin->name() == module) {
        plugin->handle(std::string(name), call.args, call.page, call.reply);
        return std::nullopt;
      }
    }
    throw CallError("module not offered: " + std::string(module));
  }
  return std::nullopt;
}

}  // namespace

// With no sink given, the bus delivers to null_sink, so emissions are dropped.
PageRouter::PageRouter(PageRouterDeps deps)
    : deps_(std::move(deps)), events_(std::make_unique<EventBus>(deps_.sink ? *deps_.sink : null_sink)) {}

PageRouter::~PageRouter() = default;

void PageRouter::handle(const PageRef& page, std::string_view message, Reply reply) {
  require_main_thread("PageRouter::handle");
  std::optional<int> exit_code;
  try {
    // The pre-scan runs before parsing, so over-deep text never reaches the recursive parser.
    if (nested_deeper_than(message, max_message_depth)) {
      throw CallError("invalid message: nested deeper than " + std::to_string(max_message_depth) + " levels");
    }
    // Parsing with exceptions turned off yields a discarded value for text that is not JSON, and
    // the next line rejects it.
    const Json parsed = Json::parse(message, nullptr, false);
    if (parsed.is_discarded()) throw CallError("invalid message: not a JSON text");
    if (!parsed.is_object()) throw CallError("invalid message: expected a JSON object");
    const auto op_it = parsed.find("op");
    // op must be a non-empty string; its reference stays valid as long as parsed lives, which
    // covers the whole route call.
    if (op_it == parsed.end() || !op_it->is_string() || op_it->get_ref<const std::string&>().empty()) {
      throw CallError("invalid message: \"op\" must be a non-empty text");
    }
    const std::string& op = op_it->get_ref<const std::string&>();
    Json args = Json::object();
    // A null args counts as absent, leaving the empty object.
    if (const auto args_it = parsed.find("args"); args_it != parsed.end() && !args_it->is_null()) {
      if (!args_it->is_object()) throw CallError("invalid message: \"args\" must be an object");
      args = *args_it;
    }
    exit_code = route(deps_, *events_, Call{page, op, args, reply});
  } catch (const std::exception& e) {
    // Ignored when the call was already answered.
    reply.fail(e.what());
  } catch (...) {
    // Exceptions that are no std::exception get a fixed text.
    reply.fail("the host could not carry out this call");
  }
  // Outside the try: ending the process is not an error of this call.
  if (exit_code) deps_.app->exit(*exit_code);
}

// Drops the page's listeners and tells every non-null plug-in, so none of them keeps addressing
// the page.
void PageRouter::page_gone(PageId page) {
  require_main_thread("PageRouter::page_gone");
  events_->page_gone(page);
  for (Plugin* plugin : deps_.plugins) {
    if (plugin != nullptr) plugin->page_gone(page);
  }
}

// A host-side emission follows the same path as a page's event.emit, with source_label naming the
// window it comes from.
void PageRouter::emit(const std::string& event, const Json& payload, const std::string& source_label) {
  require_main_thread("PageRouter::emit");
  events_->emit(event, payload, source_label);
}

}  // namespace kestrova
