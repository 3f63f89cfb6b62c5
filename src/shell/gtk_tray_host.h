#pragma once
// Whether a tray host shows notification-area items on this desktop right now. Without one
// (stock GNOME, a bare window manager) a hidden window would have no way back.
#include <functional>
#include <memory>

namespace zephion {

class TrayHostWatch {
 public:
  // UI thread only; the answer follows the session bus from then on, and `on_change` runs
  // on the UI thread each time it changes.
  explicit TrayHostWatch(std::function<void(bool hosted)> on_change = {});
  ~TrayHostWatch();
  TrayHostWatch(const TrayHostWatch&) = delete;
  TrayHostWatch& operator=(const TrayHostWatch&) = delete;

  // A StatusNotifierWatcher runs and says a host is registered with it.
  bool hosted() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zephion
