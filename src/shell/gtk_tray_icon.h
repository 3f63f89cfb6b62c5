#pragma once
// The notification-area icon (StatusNotifierItem) with its two-entry menu. Where no tray
// host runs the item simply finds no one to show it; a click on the icon shows the window.
#include <functional>
#include <memory>
#include <string>

#include "shell/shell.h"

namespace zephion {

class TrayIcon {
 public:
  // UI thread only. `on_show` and `on_quit` run on the UI thread from the menu.
  TrayIcon(const TrayConfig& config, std::function<void()> on_show, std::function<void()> on_quit);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace zephion
