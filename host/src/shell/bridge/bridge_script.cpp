/*
 * Builds the page side of the bridge by filling three placeholders in a fixed JavaScript template
 * with string literals: the message-handler name, the page origin and the window label. The script
 * installs a frozen, non-configurable window.__KESTROVA__. Its invoke posts {op, args} as JSON
 * through the WebKit message handler and returns a promise. listen stores a handler under the id
 * that the host's event.listen answers. __deliver hands host deliveries to that handler, or for
 * other kinds to the receivers registered with onDeliver. A throwing handler is rethrown from a
 * timer, so the remaining receivers still run.
 */
#include "shell/bridge/bridge_script.h"

#include <string>

#include "shell/bridge/page_origin.h"
#include "shell/json.h"

namespace kestrova {
namespace {

// A JavaScript string literal holding `text`: JSON string syntax with every non-ASCII character
// escaped, so nothing in the text can end the literal or the script. Invalid UTF-8 is replaced.
std::string js_string_literal(std::string_view text) {
  // Quotes and backslashes come out escaped, so a label a"b is inserted as the literal "a\"b" and
  // cannot close the surrounding code.
  return Json(std::string(text)).dump(-1, ' ', true, Json::error_handler_t::replace);
}

// The page side of the bridge. "__LABEL__" is replaced by the window's label as a string literal.
constexpr std::string_view bridge_template = R"JS((function () {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__KESTROVA__')) return;
  // Only the app's own pages get the bridge (the host also refuses their messages otherwise).
  if (!window.location || window.location.origin !== __ORIGIN__) return;
  var label = __LABEL__;
  var channel = findChannel();
  var eventHandlers = new Map();
  var receivers = new Map();

  function asError(reason) {
    if (reason instanceof Error) return reason;
    if (reason && typeof reason.message === 'string') return new Error(reason.message);
    return new Error(String(reason));
  }

  function findChannel() {
    return window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers[__HANDLER__];
  }

  function invoke(op, args) {
    var text;
    try {
      if (!channel) channel = findChannel();
      if (!channel) throw new Error('the host bridge is not available');
      text = JSON.stringify({ op: op, args: args === undefined ? {} : args });
      return Promise.resolve(channel.postMessage(text)).then(undefined, function (reason) {
        throw asError(reason);
      });
    } catch (e) {
      return Promise.reject(asError(e));
    }
  }

  function listen(event, handler, target) {
    if (typeof handler !== 'function') return Promise.reject(new TypeError('listen needs a handler function'));
    return invoke('event.listen', { event: event, target: target == null ? null : target }).then(function (id) {
      eventHandlers.set(id, handler);
      var removed = false;
      return function unlisten() {
        if (removed) return Promise.resolve(null);
        removed = true;
        eventHandlers.delete(id);
        return invoke('event.unlisten', { id: id });
      };
    });
  }

  function onDeliver(kind, handler) {
    if (typeof handler !== 'function') throw new TypeError('onDeliver needs a handler function');
    if (!receivers.has(kind)) receivers.set(kind, new Set());
    receivers.get(kind).add(handler);
    return function () { receivers.get(kind).delete(handler); };
  }

  function report(error) {
    setTimeout(function () { throw error; }, 0);
  }

  function deliver(kind, data) {
    if (kind === 'event') {
      var handler = data && eventHandlers.get(data.id);
      if (!handler) return;
      try {
        handler({ event: data.event, id: data.id, payload: data.payload, windowLabel: data.windowLabel });
      } catch (e) {
        report(e);
      }
      return;
    }
    var set = receivers.get(kind);
    if (!set) return;
    Array.from(set).forEach(function (receiver) {
      try {
        receiver(data);
      } catch (e) {
        report(e);
      }
    });
  }

  Object.defineProperty(window, '__KESTROVA__', {
    value: Object.freeze({ label: label, invoke: invoke, listen: listen, onDeliver: onDeliver, __deliver: deliver }),
    writable: false,
    configurable: false,
    enumerable: false
  });

  // Drag regions: a primary-button press on an element that itself carries the attribute moves the
  // window; a double press toggles maximize. Capture phase, so page handlers never see the press.
  document.addEventListener('mousedown', function (e) {
    if (e.buttons !== 1) return;
    var target = e.target;
    if (!target || typeof target.hasAttribute !== 'function' || !target.hasAttribute('data-kestrova-drag-region')) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    invoke(e.detail === 2 ? 'window.toggleMaximize' : 'window.startDrag').catch(function () {});
  }, true);
})();
)JS";

// Each marker occurs exactly once in the template.
constexpr std::string_view label_marker = "__LABEL__";
constexpr std::string_view origin_marker = "__ORIGIN__";
constexpr std::string_view handler_marker = "__HANDLER__";

}  // namespace

// Only the three literals differ between results, so each window gets a script bound to its own
// label and handler; the origin is the same for all.
std::string bridge_script(std::string_view window_label, std::string_view handler_name) {
  std::string script(bridge_template);
  // The handler, whose marker comes last in the template, is filled first and the label last, and
  // the origin literal holds no marker. This way each find lands on the template's own marker and
  // never inside caller-supplied text, such as a handler name containing "__LABEL__".
  script.replace(script.find(handler_marker), handler_marker.size(), js_string_literal(handler_name));
  script.replace(script.find(origin_marker), origin_marker.size(), js_string_literal(page_origin));
  script.replace(script.find(label_marker), label_marker.size(), js_string_literal(window_label));
  return script;
}

}  // namespace kestrova
