#pragma once
// WebDriver sessions (WebKitWebDriver): the context accepts them, each reports the app's name
// and version and drives the one web view.
#include <webkit2/webkit2.h>

#include <string>

namespace zephion {

struct AutomationIdentity {
  std::string name;
  int major = 0, minor = 0, micro = 0;
};

class AutomationHost {
 public:
  // Lives as long as `context` can start sessions (the shell's lifetime).
  AutomationHost(WebKitWebContext* context, AutomationIdentity identity);
  AutomationHost(const AutomationHost&) = delete;
  AutomationHost& operator=(const AutomationHost&) = delete;

  // The view sessions drive; set before the page loads.
  void drive(WebKitWebView* view) { view_ = view; }

 private:
  static void on_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_create_view(WebKitAutomationSession*, gpointer self);

  AutomationIdentity identity_;
  WebKitWebView* view_ = nullptr;  // owned by the window
};

}  // namespace zephion
