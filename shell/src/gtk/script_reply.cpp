/*
 * Keeps a page's message reply and its JavaScript context alive, and answers or releases them in
 * tasks queued to the UI thread.
 */
#include "script_reply.hpp"

#include "ui_thread.hpp"

namespace shell {

ScriptReply::ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

ScriptReply::~ScriptReply() {
  // Null once send has taken the reply; the task then releases only the context.
  WebKitScriptMessageReply* reply = reply_.exchange(nullptr);
  JSCContext* context = context_;
  queue_on_ui_thread([reply, context] {
    if (reply != nullptr) webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
}

void ScriptReply::send(std::string text) {
  // The exchange lets one caller win; a second send gets null and returns.
  WebKitScriptMessageReply* reply = reply_.exchange(nullptr);
  if (reply == nullptr) return;
  // The task may outlive this object, so it holds its own reference.
  JSCContext* context = JSC_CONTEXT(g_object_ref(context_));
  queue_on_ui_thread([reply, context, text = std::move(text)] {
    JSCValue* value = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
}

}  // namespace shell
