#include "shell/gtk/script_reply.h"

#include <memory>
#include <string>
#include <utility>

#include "shell/gtk/gobject_ptr.h"
#include "shell/main_thread.h"

namespace kestrova::gtk {
namespace {

// Owns the WebKit references of one pending answer. Created and destroyed on the main thread:
// the sink hands it over to the main-thread task instead of letting it die on a worker.
struct PendingScriptReply {
  Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply;
  GObjectPtr<JSCContext> context;
  PageId page = 0;
  std::function<bool(PageId)> page_alive;
};

void answer(const PendingScriptReply& pending, bool ok, const Json& value) {
  if (pending.page_alive && !pending.page_alive(pending.page)) return;  // the page has gone
  if (!ok) {
    const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    webkit_script_message_reply_return_error_message(pending.reply.get(), text.c_str());
    return;
  }
  const std::string json = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  GObjectPtr<JSCValue> js(jsc_value_new_from_json(pending.context.get(), json.c_str()));
  if (!js) {
    webkit_script_message_reply_return_error_message(pending.reply.get(), "the host's answer is not valid JSON");
    return;
  }
  webkit_script_message_reply_return_value(pending.reply.get(), js.get());
}

}  // namespace

Reply make_script_reply(WebKitScriptMessageReply* reply, JSCContext* context, PageId page,
                        std::function<bool(PageId)> page_alive) {
  auto pending = std::make_shared<PendingScriptReply>();
  pending->reply.reset(webkit_script_message_reply_ref(reply));
  pending->context = retain(context);
  pending->page = page;
  pending->page_alive = std::move(page_alive);

  return Reply([pending = std::move(pending)](bool ok, Json value) mutable {
    auto mine = std::move(pending);  // a Reply answers once; the task below is now the only owner
    if (!mine) return;
    if (on_main_thread()) {
      answer(*mine, ok, value);
      return;
    }
    post_to_main([mine = std::move(mine), ok, value = std::move(value)] { answer(*mine, ok, value); });
  });
}

}  // namespace kestrova::gtk
