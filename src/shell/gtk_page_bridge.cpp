/*
 * Connects a page's script messages to the call router and carries the answers back. The
 * constructor prepares the content manager, with its handlers and start script, for the web view
 * to be built on. Each call arrives in on_call, goes to the router as text and is answered through
 * a ScriptReply, which keeps the engine's handle until the router's callback is done with it.
 */
#include "shell/gtk_page_bridge.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "shell/page_scripts.h"

namespace zephion {

namespace {

struct UserScriptUnref {
  void operator()(WebKitUserScript* s) const { webkit_user_script_unref(s); }
};
using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptUnref>;

// One reply handle of the engine, with the script context its value is made in.
class ScriptReply {
 public:
  // Takes its own references to both, because an answer may come after the signal handler has
  // returned.
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ScriptReply(const ScriptReply&) = delete;
  ScriptReply& operator=(const ScriptReply&) = delete;
  ~ScriptReply() { webkit_script_message_reply_unref(reply_); }

  void send(const std::string& text) {
    GObjectPtr<JSCValue> v(jsc_value_new_string(context_.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply_, v.get());
  }

 private:
  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> context_;
};

// The handler name is the signal's detail, so each callback gets just its own messages. self is
// kept as a bare pointer and must stay at that address while the manager can emit.
void add_reply_handler(WebKitUserContentManager* content, const char* name, GCallback callback,
                       gpointer self) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content, name, nullptr);
  const std::string signal = std::string("script-message-with-reply-received::") + name;
  g_signal_connect(content, signal.c_str(), callback, self);
}

}  // namespace

PageBridge::PageBridge(PageCallRouter router, const nlohmann::json& page_config,
                       const std::string& token, const StartupTrace& trace)
    : router_(std::move(router)), trace_(trace), content_(webkit_user_content_manager_new()) {
  add_reply_handler(content_.get(), kMessageHandlerName, G_CALLBACK(&PageBridge::on_call), this);
  if (trace_.enabled()) {
    add_reply_handler(content_.get(), kTraceHandlerName, G_CALLBACK(&PageBridge::on_trace), this);
  }
  const std::string source = page_host_script(page_config, token, trace_.enabled());
  // Top frame only, so embedded frames do not get this script, which is built with the token. At
  // document start it runs ahead of the page's own scripts.
  UserScriptPtr script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                              nullptr));
  webkit_user_content_manager_add_script(content_.get(), script.get());
}

gboolean PageBridge::on_call(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self) {
  // std::function needs a copyable callable and ScriptReply is not one, hence the shared pointer.
  auto engine_reply = std::make_shared<ScriptReply>(reply, jsc_value_get_context(value));
  GCharPtr chars(jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr);
  // A message that is not a string reaches the router as nullopt. The view points into chars,
  // which is freed on return, so it is valid during route() alone.
  std::optional<std::string_view> text;
  if (chars) text.emplace(chars.get());
  static_cast<PageBridge*>(self)->router_.route(
      text, [engine_reply](const std::string& reply_text) { engine_reply->send(reply_text); });
  return TRUE;
}

gboolean PageBridge::on_trace(WebKitUserContentManager*, JSCValue* value,
                              WebKitScriptMessageReply* reply, gpointer self) {
  GCharPtr text(jsc_value_to_string(value));
  static_cast<PageBridge*>(self)->trace_.mark("first_render", std::atoll(text.get()));
  ScriptReply(reply, jsc_value_get_context(value)).send(page_reply_text(true, nullptr));
  return TRUE;
}

}  // namespace zephion
