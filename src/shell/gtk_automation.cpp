/*
 * Lets WebDriver control the app through a chain of two signals. The context announces a new
 * session, which is given the app's name and version and a handler of its own; when that session
 * asks for a web view, it receives the one passed to drive().
 */
#include "shell/gtk_automation.h"

#include <memory>
#include <utility>

namespace zephion {

namespace {

struct ApplicationInfoUnref {
  void operator()(WebKitApplicationInfo* info) const { webkit_application_info_unref(info); }
};
using ApplicationInfoPtr = std::unique_ptr<WebKitApplicationInfo, ApplicationInfoUnref>;

}  // namespace

AutomationHost::AutomationHost(WebKitWebContext* context, AutomationIdentity identity)
    : identity_(std::move(identity)) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(&AutomationHost::on_started), this);
}

void AutomationHost::on_started(WebKitWebContext*, WebKitAutomationSession* session,
                                gpointer self) {
  const auto& id = static_cast<AutomationHost*>(self)->identity_;
  ApplicationInfoPtr info(webkit_application_info_new());
  webkit_application_info_set_name(info.get(), id.name.c_str());
  webkit_application_info_set_version(info.get(), id.major, id.minor, id.micro);
  // The session keeps its own reference, so ours can be dropped at the end of the scope.
  webkit_automation_session_set_application_info(session, info.get());
  g_signal_connect(session, "create-web-view", G_CALLBACK(&AutomationHost::on_create_view), self);
}

WebKitWebView* AutomationHost::on_create_view(WebKitAutomationSession*, gpointer self) {
  // Read when the session asks, so drive() may come after construction; until then this is null.
  return static_cast<AutomationHost*>(self)->view_;
}

}  // namespace zephion
