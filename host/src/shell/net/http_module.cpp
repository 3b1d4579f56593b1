/*
 * Turns a page's http.request arguments into a TransferRequest, checks its address against the
 * HTTP scope, and starts it on the transfer engine. parse_request checks method, url, headers,
 * body, timeout and responseType in that order and stops at the first bad one with a message for
 * the page. parse_body and form_body build the request bytes and the default content type. The
 * engine's outcome comes back through the Reply: a success as status, headers and text, a redirect
 * out of the scope with the same text as a direct request there, and any other failure with a
 * generic prefix.
 */
#include "shell/net/http_module.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <utility>

#include "shell/ascii_text.h"
#include "shell/net/http_scope.h"
#include "shell/utf8_text.h"

namespace kestrova {
namespace {

// HTTP token characters are letters, digits and the listed punctuation; an empty text is not a
// token, so a method or header name of "" is refused.
bool is_token(std::string_view text) {
  static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || extra.find(c) != std::string_view::npos;
  });
}

// CR, LF and NUL are refused so a value cannot end its header line and start another one.
bool is_header_value(std::string_view text) {
  return text.find_first_of("\r\n", 0) == std::string_view::npos && text.find('\0') == std::string_view::npos;
}

// A string goes in as its text without quotes, and a number or boolean as its JSON spelling, e.g.
// 3 becomes "3" and true becomes "true".
std::string scalar_text(const Json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// Every byte other than letters, digits and -._~ becomes %XX in upper-case hex; a space becomes
// %20 (never +), and byte 0xC3 becomes %C3.
std::string url_encode(std::string_view text) {
  std::string out;
  static constexpr char hex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0x0F];
    }
  }
  return out;
}

// Fields come in the object's iteration order. A null field is left out, and an array repeats the
// name once for each element, e.g. {a: [1, 2], b: null} gives a=1&a=2. A nested object, or an
// array inside an array, fails the whole body.
std::expected<std::string, std::string> form_body(const Json& payload) {
  if (!payload.is_object()) return std::unexpected("a Form body needs an object of fields");
  std::string out;
  const auto add = [&](const std::string& name, const Json& value) -> bool {
    if (value.is_null()) return true;
    if (value.is_object() || value.is_array()) return false;
    if (!out.empty()) out += '&';
    out += url_encode(name) + "=" + url_encode(scalar_text(value));
    return true;
  };
  for (const auto& [name, value] : payload.items()) {
    const bool ok = value.is_array() ? std::ranges::all_of(value, [&](const Json& v) { return add(name, v); })
                                     : add(name, value);
    if (!ok) return std::unexpected("Form field \"" + name + "\" must be text, a number or a boolean");
  }
  return out;
}

struct Body {
  std::string content_type;
  std::string bytes;
};

// A missing or null body is a success holding no body; a body that is not {type: text, ...} is an
// error. A missing payload defaults to null, so a Json body without payload sends null.
std::expected<std::optional<Body>, std::string> parse_body(const Json& args) {
  const auto it = args.find("body");
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_object() || !it->contains("type") || !(*it)["type"].is_string()) {
    return std::unexpected("body must be {type: \"Json\"|\"Form\"|\"Text\", payload}");
  }
  const std::string type = (*it)["type"].get<std::string>();
  const Json payload = it->value("payload", Json());
  if (type == "Json") {
    // Compact JSON. Invalid UTF-8 inside strings is replaced instead of throwing, so dump cannot
    // fail here.
    return Body{"application/json", payload.dump(-1, ' ', false, Json::error_handler_t::replace)};
  }
  if (type == "Form") {
    auto encoded = form_body(payload);
    if (!encoded) return std::unexpected(encoded.error());
    return Body{"application/x-www-form-urlencoded", std::move(*encoded)};
  }
  if (type == "Text") {
    if (!payload.is_string()) return std::unexpected("a Text body needs a text payload");
    return Body{"text/plain; charset=utf-8", payload.get<std::string>()};
  }
  return std::unexpected("unsupported body type: " + type);
}

// Starts from the module's limits, then takes the body limit and the default total time-out from
// the options; a compressed answer is always accepted.
std::expected<TransferRequest, std::string> parse_request(const Json& args,
                                                          const HttpModuleOptions& options) {
  if (!args.is_object()) return std::unexpected("http request arguments must be an object");
  TransferRequest request;
  request.accept_compressed = true;
  request.limits = options.limits;
  request.limits.body_limit = options.body_limit;
  request.limits.total_timeout = options.default_timeout;

  const auto method = args.find("method");
  // A missing or null method means GET. A given one must be a token and is then upper-cased, so
  // "post" is sent as POST.
  if (method == args.end() || method->is_null()) {
    request.method = "GET";
  } else if (!method->is_string() || !is_token(method->get<std::string>())) {
    return std::unexpected("method must be an HTTP method name");
  } else {
    request.method = method->get<std::string>();
    std::ranges::transform(request.method, request.method.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  }

  const auto url = args.find("url");
  if (url == args.end() || !url->is_string()) return std::unexpected("url must be text");
  request.url = url->get<std::string>();

  // Set when the page gives Content-Type in any letter case, so the body's default type is added
  // only when the page did not set one.
  bool has_content_type = false;
  if (const auto headers = args.find("headers"); headers != args.end() && !headers->is_null()) {
    if (!headers->is_object()) return std::unexpected("headers must be an object of texts");
    for (const auto& [name, value] : headers->items()) {
      // A null header value leaves that header out instead of failing.
      if (value.is_null()) continue;
      if (!is_token(name)) return std::unexpected("invalid header name: " + to_valid_utf8(name));
      // The value is never quoted back: it may be a credential.
      if (value.is_object() || value.is_array())
        return std::unexpected("header \"" + name + "\" must be text");
      std::string text = scalar_text(value);
      if (!is_header_value(text)) return std::unexpected("header \"" + name + "\" holds a line break");
      has_content_type = has_content_type || equals_ignoring_ascii_case(name, "content-type");
      request.headers.emplace_back(name, std::move(text));
    }
  }

  auto body = parse_body(args);
  if (!body) return std::unexpected(body.error());
  if (*body) {
    // The default type comes from the body kind, e.g. application/x-www-form-urlencoded for Form.
    if (!has_content_type) request.headers.emplace_back("Content-Type", (*body)->content_type);
    request.body = std::move((*body)->bytes);
  }

  if (const auto timeout = args.find("timeout"); timeout != args.end() && !timeout->is_null()) {
    // Zero, negatives, fractions and text are refused. A larger value is cut to max_timeout, e.g.
    // 100000 with the default of 86400 becomes 86400 seconds.
    if (!timeout->is_number_integer() || timeout->get<std::int64_t>() <= 0) {
      return std::unexpected("timeout must be a positive whole number of seconds");
    }
    // A page may ask for a long wait, but not for one that outlives the working day.
    request.limits.total_timeout = std::chrono::seconds(
        std::min(timeout->get<std::int64_t>(), std::int64_t{options.max_timeout.count()}));
  }

  // Absent, null or "Text" is accepted; anything else fails, quoted as its JSON dump.
  if (const auto type = args.find("responseType");
      type != args.end() && !type->is_null() && *type != "Text") {
    return std::unexpected("unsupported responseType: " + type->dump());
  }
  return request;
}

// Header names, values and the body are forced to valid UTF-8 so the answer can be carried as JSON
// text.
Json to_answer(const TransferResult& result) {
  Json headers = Json::object();
  for (const auto& [name, value] : result.head.headers) headers[to_valid_utf8(name)] = to_valid_utf8(value);
  return Json{
      {"status", result.head.status}, {"headers", std::move(headers)}, {"data", to_valid_utf8(result.body)}};
}

// Shared by out_of_scope and the outcome callback, which uses this prefix to tell a redirect
// refused by the scope apart from other failures.
constexpr std::string_view out_of_scope_prefix = "url not allowed on the configured scope: ";

std::string out_of_scope(const std::string& url) {
  return std::string(out_of_scope_prefix) + to_valid_utf8(url);
}

}  // namespace

HttpModule::HttpModule(TransferEngine& engine, std::vector<std::string> scope, HttpModuleOptions options)
    : engine_(engine), scope_(std::move(scope)), options_(std::move(options)) {}

// Argument and scope errors are answered at once on the calling thread; only a valid request
// inside the scope reaches the engine.
void HttpModule::request(const Json& args, Reply reply) const {
  auto request = parse_request(args, options_);
  if (!request) {
    reply.fail(request.error());
    return;
  }
  if (!url_in_scope(request->url, scope_)) {
    reply.fail(out_of_scope(request->url));
    return;
  }
  // The request's headers (a credential among them) may only ever reach the scope.
  request->redirect = [scope = scope_](const RedirectHop& hop) -> std::expected<void, std::string> {
    // A hop fails when it goes to a scheme other than http or https, goes from https to http, or
    // leaves the scope. All three are reported with the out-of-scope text.
    if (!refuse_https_downgrade(hop) || !url_in_scope(hop.to, scope))
      return std::unexpected(out_of_scope(hop.to));
    return {};
  };
  // The Reply is copied into the completion callback, which runs on the transfer thread.
  engine_.start(std::move(*request), [reply](TransferOutcome outcome) {
    if (outcome) {
      reply.ok(to_answer(*outcome));
    } else if (outcome.error().text.starts_with(out_of_scope_prefix)) {
      reply.fail(outcome.error().text);  // a redirect out of the scope: the same error as a request there
    } else {
      reply.fail("http request failed: " + outcome.error().text);
    }
  });
}

}  // namespace kestrova
