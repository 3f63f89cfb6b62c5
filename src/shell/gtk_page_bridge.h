#pragma once
// The engine's side of page calls: the host object script added at document start, the
// script message handlers, and the conversion of each message to text and of each reply
// text back to a script value. What a call does is the shared router's job.
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>
#include <string>

#include "shell/gobject_ptr.h"
#include "shell/page_call_router.h"
#include "shell/startup_trace.h"

namespace zephion {

class PageBridge {
 public:
  // `trace` also receives the page's first-render mark when it is enabled.
  PageBridge(PageCallRouter router, const nlohmann::json& page_config, const std::string& token,
             const StartupTrace& trace);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // For the web view, which takes its own reference.
  WebKitUserContentManager* content() const { return content_.get(); }

 private:
  static gboolean on_call(WebKitUserContentManager*, JSCValue* value,
                          WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_trace(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer self);

  PageCallRouter router_;
  const StartupTrace& trace_;
  GObjectPtr<WebKitUserContentManager> content_;
};

}  // namespace zephion
