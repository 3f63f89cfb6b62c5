#pragma once
// Desktop notifications through the session's notification service
// (org.freedesktop.Notifications). A click on one hands back the screen it concerns.
#include <functional>
#include <memory>
#include <string>

namespace zephion {

struct DesktopNotification {
  std::string title;
  std::string body;
  bool sound = true;
  std::string screen;  // what a click opens; empty: just the window
};

class DesktopNotifier {
 public:
  // UI thread only. `on_click` runs on the UI thread with the clicked notification's screen.
  explicit DesktopNotifier(std::function<void(const std::string& screen)> on_click);
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Sent without waiting; where no service runs the notification is simply not shown.
  void notify(const DesktopNotification& n);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zephion
