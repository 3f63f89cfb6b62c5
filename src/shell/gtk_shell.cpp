// GTK 3 + WebKitGTK 4.1 backend of the window shell: puts the window, the web view, the app
// scheme, navigation, automation and the page bridge together, and gives the plugin
// operations their toolkit side.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <utility>

#include "shell/engine_preferences.h"
#include "shell/glib_opener.h"
#include "shell/glib_ui_thread.h"
#include "shell/gobject_ptr.h"
#include "shell/gtk_app_scheme.h"
#include "shell/gtk_automation.h"
#include "shell/gtk_main_window.h"
#include "shell/gtk_navigation.h"
#include "shell/gtk_notifier.h"
#include "shell/gtk_page_bridge.h"
#include "shell/gtk_plugins.h"
#include "shell/gtk_tray_host.h"
#include "shell/gtk_tray_icon.h"
#include "shell/gtk_web_context.h"
#include "shell/gtk_web_view.h"
#include "shell/gtk_window_ops.h"
#include "shell/page_call_router.h"
#include "shell/page_origin.h"
#include "shell/page_scripts.h"
#include "shell/plugin_router.h"
#include "shell/render_mode.h"
#include "shell/shell.h"
#include "shell/startup_trace.h"

namespace zephion {

namespace {

class GtkShell final : public Shell {
 public:
  explicit GtkShell(ShellConfig config) : cfg_(std::move(config)) {
    set_engine_environment(shared_memory_);
    // The desktop entry's id, before the toolkit reads it: Wayland compositors take it as the
    // window's app id, and X11 desktops match WM_CLASS against the entry's name.
    g_set_prgname(cfg_.identifier.c_str());
    if (!gtk_init_check(nullptr, nullptr)) throw ShellError("cannot open the display");
    g_set_application_name(cfg_.app_name.c_str());

    context_ = make_web_context(cfg_.data_dir, cfg_.cache_dir);
    register_app_scheme(context_.get(), cfg_.assets);
    if (cfg_.automation) {
      automation_ = std::make_unique<AutomationHost>(
          context_.get(), AutomationIdentity{cfg_.app_name, cfg_.version_major, cfg_.version_minor,
                                             cfg_.version_micro});
    }
    bridge_ = std::make_unique<PageBridge>(
        PageCallRouter(token_, make_plugins(), cfg_.commands, &post_to_ui_thread), cfg_.page_config,
        token_, trace_);
    view_ = make_web_view(context_.get(), bridge_->content(),
                          WebViewOptions{cfg_.dev_url.has_value(), cfg_.automation, shared_memory_,
                                         cfg_.window.background_rgb});
    guard_navigation(view_,
                     NavigationRules{page_origin(cfg_.dev_url, kAppOrigin), cfg_.opener_program});
    if (automation_) automation_->drive(view_);
    std::function<void()> first_frame;
    if (trace_.enabled()) {
      first_frame = [this] { trace_.mark("first_frame", g_get_real_time() / 1000); };
    }
    window_ = std::make_unique<MainWindow>(
        cfg_.window, GTK_WIDGET(view_),
        [this] {
          alive_->store(false);
          gtk_main_quit();
        },
        std::move(first_frame));
  }

  ~GtkShell() override {
    alive_->store(false);
    if (window_) window_->close();
  }

  int run() override {
    // Ask for the page first: the web process starts while the window maps.
    webkit_web_view_load_uri(view_, page_start_address(cfg_.dev_url, kAppOrigin).c_str());
    // Minimised first; once a tray host is known to show the icon, hidden to the tray.
    window_->show(cfg_.start_minimized);
    if (cfg_.setup) cfg_.setup(*this);
    if (cfg_.tray) {
      tray_ = std::make_unique<TrayIcon>(
          *cfg_.tray, [this] { present_window(); },
          [this] { window_->close(); });  // ends the loop, and the program
      hide_once_hosted_ = cfg_.start_minimized;
      tray_host_ = std::make_unique<TrayHostWatch>([this](bool hosted) {
        if (hosted && hide_once_hosted_) window_->hide();
        hide_once_hosted_ = false;
      });
    }
    gtk_main();
    tray_host_.reset();
    tray_.reset();
    return 0;
  }

  void show_main_window(const std::string& activation_token) override {
    auto alive = alive_;
    post_to_ui_thread([this, alive, activation_token] {
      if (alive->load()) present_window(activation_token);
    });
  }

  void emit(const std::string& event, const nlohmann::ordered_json& payload) override {
    auto script = event_delivery_script(event, payload);
    auto alive = alive_;
    WebKitWebView* view = view_;
    post_to_ui_thread([alive, view, script] {
      if (!alive->load()) return;
      webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                          nullptr, nullptr);
    });
  }

  bool set_window_icon(const std::string& label, std::span<const unsigned char> png) override {
    return label == cfg_.window.label && window_->set_icon(png);
  }

 private:
  ShellConfig cfg_;
  const std::string token_ = new_page_token();
  // Switched off in the settings, the engine paints on the CPU from the next start on.
  const bool accelerate_ = read_hardware_acceleration(cfg_.data_dir);
  const bool shared_memory_ = !accelerate_ || prefer_shared_memory_rendering();
  const StartupTrace trace_{cfg_.startup_trace};
  std::shared_ptr<std::atomic_bool> alive_ = std::make_shared<std::atomic_bool>(true);
  GObjectPtr<WebKitWebContext> context_;
  std::unique_ptr<AutomationHost> automation_;
  std::unique_ptr<PageBridge> bridge_;
  WebKitWebView* view_ = nullptr;  // owned by window_
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<TrayHostWatch> tray_host_;
  // A click shows the window on the screen the notification is about.
  DesktopNotifier notifier_{[this](const std::string& screen) {
    present_window();
    emit("zephi_notification_clicked", {{"screen", screen}});
  }};
  bool hide_once_hosted_ = false;

  // Hidden only where a tray icon is a way back; elsewhere minimised, so the window can
  // always be found again in the task bar.
  nlohmann::json hide_to_tray() {
    const bool hosted = tray_ && tray_host_ && tray_host_->hosted();
    if (hosted) {
      window_->hide();
    } else {
      window_->iconify();
    }
    return {{"hidden", hosted}};
  }

  void present_window(const std::string& activation_token = {}) {
    hide_once_hosted_ = false;
    if (window_) window_->present(activation_token);
  }

  // The page's shell operations; the toolkit's part of each one.
  std::unique_ptr<PluginRouter> make_plugins() {
    PluginBackend backend;
    backend.window = [this](const std::string& op, const std::string& direction) {
      GtkWindow* win = window_ ? window_->get() : nullptr;
      if (!win) return PluginResult::failure("plugin:window|" + op + ": the window is gone");
      if (op == "hide_to_tray") return PluginResult::success(hide_to_tray());
      auto [ok, value] = window_operation(win, op, direction);
      return PluginResult{ok, std::move(value)};
    };
    backend.open_url = [this](const std::string& url) {
      return open_with_system(url, cfg_.opener_program);
    };
    backend.reveal_item = [this](const std::string& path) {
      return reveal_in_folder(path, cfg_.opener_program);
    };
    backend.emit = [this](const std::string& event, const nlohmann::json& payload) {
      emit(event, nlohmann::ordered_json(payload));
    };
    backend.decode_image = &decode_image_rgba;
    backend.log = cfg_.log;
    backend.notify = [this](const std::string& title, const std::string& body, bool sound,
                            const std::string& screen) {
      notifier_.notify({title, body, sound, screen});
    };
    backend.directory = [this](std::uint32_t directory) {
      return base_directory(directory, cfg_.data_dir, cfg_.identifier);
    };
    const AppIdentity identity{cfg_.product_name,
                               std::to_string(cfg_.version_major) + "." +
                                   std::to_string(cfg_.version_minor) + "." +
                                   std::to_string(cfg_.version_micro),
                               cfg_.identifier};
    return std::make_unique<PluginRouter>(cfg_.permissions, cfg_.window.label, identity,
                                          std::move(backend));
  }
};

}  // namespace

std::unique_ptr<Shell> create_gtk_shell(ShellConfig config) {
  return std::make_unique<GtkShell>(std::move(config));
}

}  // namespace zephion
