// GTK 3 + WebKitGTK 4.1 backend of the window shell.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "shell/engine_preferences.h"
#include "shell/glib_opener.h"
#include "shell/glib_ui_thread.h"
#include "shell/gobject_ptr.h"
#include "shell/gtk_notifier.h"
#include "shell/gtk_plugins.h"
#include "shell/gtk_tray_host.h"
#include "shell/gtk_tray_icon.h"
#include "shell/gtk_window_ops.h"
#include "shell/json_parse.h"
#include "shell/page_call.h"
#include "shell/page_scripts.h"
#include "shell/plugin_router.h"
#include "shell/render_mode.h"
#include "shell/shell.h"
#include "shell/url_policy.h"

namespace zephion {

namespace {

constexpr const char* kScheme = "zephion";
constexpr const char* kAppOrigin = "zephion://app";
// Above this the web process starts releasing memory (it is never killed for it).
constexpr unsigned kWebProcessMemoryLimitMb = 160;
constexpr double kMemoryPollIntervalS = 300;

struct MemoryPressureFree {
  void operator()(WebKitMemoryPressureSettings* s) const {
    webkit_memory_pressure_settings_free(s);
  }
};
using MemoryPressurePtr = std::unique_ptr<WebKitMemoryPressureSettings, MemoryPressureFree>;

// Read by the toolkit and the engine when they start, so it runs before either; a choice
// already made in the environment is kept.
void set_engine_environment(bool shared_memory) {
  if (shared_memory) {
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    // Without a render node GL is Mesa's software driver, which maps about 20 MB of LLVM.
    // The window draws no GL of its own, and the engine's window side opened a GL display
    // only to ask it for the render node; naming a device that is none skips the question.
    // The page's process still needs its GL display: the engine stops without one.
    g_setenv("GDK_GL", "disable", FALSE);
    g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", FALSE);
  }
  // The page's heap is a few MB; parallel markers only spin on it. With one marker thread
  // a hidden window costs about a quarter less CPU (the watchers' wakeups each start a GC).
  g_setenv("JSC_numberOfGCMarkers", "1", FALSE);
  // The window's process read every process's cgroup file every 5 s to watch the system's
  // memory; the page's process still checks its own size (kWebProcessMemoryLimitMb).
  g_setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", FALSE);
}

std::string random_token() {
  std::random_device rd;
  std::string out;
  static constexpr char hex[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) out += hex[rd() % 16];
  return out;
}

std::string reply_text(bool ok, const nlohmann::ordered_json& value) {
  return nlohmann::ordered_json{{ok ? "ok" : "err", value}}.dump(
      -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// One pending page call. Replies exactly once; a call dropped without a reply is rejected.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    if (reply_) send(false, "the host dropped this call");
  }
  void send(bool ok, const nlohmann::ordered_json& value) {
    if (!reply_) return;
    GObjectPtr<JSCValue> v(jsc_value_new_string(context_.get(), reply_text(ok, value).c_str()));
    webkit_script_message_reply_return_value(reply_, v.get());
    webkit_script_message_reply_unref(reply_);
    reply_ = nullptr;
  }

 private:
  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> context_;
};

class GtkShell final : public Shell {
 public:
  explicit GtkShell(ShellConfig config) : cfg_(std::move(config)), token_(random_token()) {
    set_engine_environment(shared_memory_);
    // The desktop entry's id, before the toolkit reads it: Wayland compositors take it as the
    // window's app id, and X11 desktops match WM_CLASS against the entry's name.
    g_set_prgname(cfg_.identifier.c_str());
    if (!gtk_init_check(nullptr, nullptr)) throw ShellError("cannot open the display");
    g_set_application_name(cfg_.app_name.c_str());
    build_context();
    build_view();
    build_window();
  }

  ~GtkShell() override {
    alive_->store(false);
    if (window_) gtk_widget_destroy(window_);
  }

  int run() override {
    // Ask for the page first: the web process starts while the window maps.
    const std::string start =
        cfg_.dev_url ? *cfg_.dev_url : std::string(kAppOrigin) + "/index.html";
    webkit_web_view_load_uri(view_, start.c_str());
    // Minimised first; once a tray host is known to show the icon, hidden to the tray.
    if (cfg_.start_minimized) gtk_window_iconify(GTK_WINDOW(window_));
    gtk_widget_show_all(window_);
    if (!cfg_.start_minimized) gtk_window_present(GTK_WINDOW(window_));
    if (cfg_.setup) cfg_.setup(*this);
    if (cfg_.tray) {
      tray_ = std::make_unique<TrayIcon>(
          *cfg_.tray, [this] { present_window(); },
          [this] {
            if (window_) gtk_widget_destroy(window_);  // ends the loop, and the program
          });
      hide_once_hosted_ = cfg_.start_minimized;
      tray_host_ = std::make_unique<TrayHostWatch>([this](bool hosted) {
        if (hosted && hide_once_hosted_ && window_) gtk_widget_hide(window_);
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
    if (label != cfg_.window.label || !window_) return false;
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    GError* raw = nullptr;
    const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), &raw) &&
                         gdk_pixbuf_loader_close(loader.get(), &raw);
    GErrorPtr err(raw);
    GdkPixbuf* pixbuf = written ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (!pixbuf) return false;
    gtk_window_set_icon(GTK_WINDOW(window_), pixbuf);
    return true;
  }

 private:
  ShellConfig cfg_;
  std::string token_;
  // Switched off in the settings, the engine paints on the CPU from the next start on.
  const bool accelerate_ = read_hardware_acceleration(cfg_.data_dir);
  const bool shared_memory_ = !accelerate_ || prefer_shared_memory_rendering();
  std::shared_ptr<std::atomic_bool> alive_ = std::make_shared<std::atomic_bool>(true);
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> content_;
  WebKitWebView* view_ = nullptr;  // owned by window_
  GtkWidget* window_ = nullptr;
  std::unique_ptr<PluginRouter> router_ = make_router();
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
      gtk_widget_hide(window_);
    } else {
      gtk_window_iconify(GTK_WINDOW(window_));
    }
    return {{"hidden", hosted}};
  }

  // With a later launch's activation token, the compositor or window manager lets the
  // window be raised as that launch's own (else it may only flash in the task bar).
  void present_window(const std::string& activation_token = {}) {
    hide_once_hosted_ = false;
    if (!window_) return;
    GtkWindow* win = GTK_WINDOW(window_);
    if (!activation_token.empty()) gtk_window_set_startup_id(win, activation_token.c_str());
    gtk_window_deiconify(win);
    gtk_widget_show(window_);
    gtk_window_present_with_time(win, GDK_CURRENT_TIME);
  }

  std::string app_origin() const {
    if (!cfg_.dev_url) return kAppOrigin;
    const auto& u = *cfg_.dev_url;
    const auto slash = u.find('/', u.find("//") + 2);
    return slash == std::string::npos ? u : u.substr(0, slash);
  }

  void build_context() {
    const auto data = (cfg_.data_dir / "webkit").string();
    const auto cache =
        (cfg_.cache_dir.empty() ? cfg_.data_dir / "cache" : cfg_.cache_dir / "webkit").string();
    GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    // The web process frees caches and collects early once it grows past a modest limit;
    // no kill threshold, so a busy page is never ended for its size.
    MemoryPressurePtr pressure(webkit_memory_pressure_settings_new());
    // Each poll reads the web process's whole memory map (about 20 ms); at the engine's 30 s
    // that alone was half of what a hidden window cost. An idle page does not grow, so the
    // limit is checked every few minutes; the system's own low-memory signal still acts at once.
    webkit_memory_pressure_settings_set_memory_limit(pressure.get(), kWebProcessMemoryLimitMb);
    webkit_memory_pressure_settings_set_poll_interval(pressure.get(), kMemoryPollIntervalS);
    context_.reset(WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager",
                                                   manager.get(), "memory-pressure-settings",
                                                   pressure.get(), nullptr)));
    // One local page and no navigation: no memory cache or back/forward cache worth keeping.
    webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_register_uri_scheme(context_.get(), kScheme, &GtkShell::on_scheme_request,
                                           this, nullptr);
    auto* security = webkit_web_context_get_security_manager(context_.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
    if (cfg_.automation) {
      webkit_web_context_set_automation_allowed(context_.get(), TRUE);
      g_signal_connect(context_.get(), "automation-started",
                       G_CALLBACK(&GtkShell::on_automation_started), this);
    }
  }

  void build_view() {
    content_.reset(webkit_user_content_manager_new());
    webkit_user_content_manager_register_script_message_handler_with_reply(
        content_.get(), kMessageHandlerName, nullptr);
    const std::string signal =
        std::string("script-message-with-reply-received::") + kMessageHandlerName;
    g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(&GtkShell::on_page_message), this);
    if (cfg_.startup_trace) {
      webkit_user_content_manager_register_script_message_handler_with_reply(
          content_.get(), kTraceHandlerName, nullptr);
      const std::string trace_signal =
          std::string("script-message-with-reply-received::") + kTraceHandlerName;
      g_signal_connect(content_.get(), trace_signal.c_str(),
                       G_CALLBACK(&GtkShell::on_trace_message), this);
    }
    const std::string source =
        page_host_script(cfg_.page_config, token_, cfg_.startup_trace.has_value());
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_.get(), script);
    webkit_user_script_unref(script);
    // The page is flat UI with no media, WebGL or sound: leave those engines unloaded.
    WebKitSettings* settings = webkit_settings_new_with_settings(
        "enable-developer-extras", static_cast<gboolean>(cfg_.dev_url.has_value()),
        "javascript-can-access-clipboard", TRUE, "enable-page-cache", FALSE, "enable-webgl", FALSE,
        "enable-webaudio", FALSE, "enable-media", FALSE, "enable-media-stream", FALSE,
        "enable-mediasource", FALSE, "enable-encrypted-media", FALSE, "enable-dns-prefetching",
        FALSE, nullptr);
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                         "user-content-manager", content_.get(), "settings",
                                         settings, "is-controlled-by-automation",
                                         static_cast<gboolean>(cfg_.automation), nullptr));
    if (shared_memory_) {
      // Software GL would only composite what the CPU paints anyway; painting without it
      // leaves Mesa and its LLVM back end unloaded in the web process.
      webkit_settings_set_hardware_acceleration_policy(settings,
                                                       WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    g_object_unref(settings);
    const GdkRGBA bg = background();
    webkit_web_view_set_background_color(view_, &bg);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkShell::on_decide_policy), this);
    g_signal_connect(view_, "create", G_CALLBACK(&GtkShell::on_create), this);
  }

  GdkRGBA background() const {
    const unsigned c = cfg_.window.background_rgb;
    return GdkRGBA{((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0, 1.0};
  }

  void build_window() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    const auto& w = cfg_.window;
    GtkWindow* win = GTK_WINDOW(window_);
    gtk_window_set_title(win, w.title.c_str());
    gtk_window_set_default_size(win, w.width, w.height);
    gtk_window_set_decorated(win, w.decorations);
    gtk_window_set_resizable(win, w.resizable);
    GdkGeometry hints{};
    hints.min_width = w.min_width;
    hints.min_height = w.min_height;
    gtk_window_set_geometry_hints(win, nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_widget_set_size_request(GTK_WIDGET(view_), w.min_width, w.min_height);
    // The window's own background shows before the web view paints its first frame.
    char css[96];
    g_snprintf(css, sizeof css, "window { background-color: #%06x; }", w.background_rgb);
    GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
    gtk_css_provider_load_from_data(provider.get(), css, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window_),
                                   GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(window_, "destroy", G_CALLBACK(&GtkShell::on_window_destroyed), this);
    if (cfg_.startup_trace) {
      g_signal_connect(window_, "draw", G_CALLBACK(&GtkShell::on_first_draw), this);
    }
  }

  void trace(const std::string& mark, long long epoch_ms) {
    if (!cfg_.startup_trace) return;
    std::ofstream(*cfg_.startup_trace, std::ios::app) << mark << ' ' << epoch_ms << '\n';
  }

  static gboolean on_first_draw(GtkWidget* widget, cairo_t*, gpointer self) {
    auto* s = static_cast<GtkShell*>(self);
    s->trace("first_frame", g_get_real_time() / 1000);
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(&on_first_draw), self);
    return FALSE;
  }

  static gboolean on_trace_message(WebKitUserContentManager*, JSCValue* value,
                                   WebKitScriptMessageReply* reply, gpointer self) {
    GCharPtr text(jsc_value_to_string(value));
    static_cast<GtkShell*>(self)->trace("first_render", std::atoll(text.get()));
    PendingReply(reply, jsc_value_get_context(value)).send(true, nullptr);
    return TRUE;
  }

  // --- signal handlers ---

  static void on_window_destroyed(GtkWidget*, gpointer self) {
    auto* s = static_cast<GtkShell*>(self);
    s->window_ = nullptr;
    s->alive_->store(false);
    gtk_main_quit();
  }

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
    auto* s = static_cast<GtkShell*>(self);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const std::string prefix = std::string(kAppOrigin) + "/";
    std::optional<PageAsset> asset;
    if (std::string_view(uri).substr(0, prefix.size()) == prefix && s->cfg_.assets) {
      const char* path = webkit_uri_scheme_request_get_path(request);
      GCharPtr unescaped(g_uri_unescape_string(path, nullptr));
      asset = s->cfg_.assets(unescaped ? unescaped.get() : path);
    }
    const bool found = asset.has_value();
    std::string body = found ? std::move(asset->bytes) : std::string("Not Found");
    const std::string type = found ? asset->mime_type : std::string("text/plain");
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
    webkit_uri_scheme_response_set_status(response.get(), found ? 200 : 404,
                                          found ? "OK" : "Not Found");
    webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
    // The page's fetch() sees only what the headers say.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", type.c_str());
    soup_message_headers_append(headers, "Cache-Control", "no-cache");
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response.get());
  }

  static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer self) {
    return static_cast<GtkShell*>(self)->view_;
  }

  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer self) {
    auto* s = static_cast<GtkShell*>(self);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, s->cfg_.app_name.c_str());
    webkit_application_info_set_version(info, s->cfg_.version_major, s->cfg_.version_minor,
                                        s->cfg_.version_micro);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(&GtkShell::on_automation_create_view),
                     self);
  }

  // window.open() arrives here; the page never gets a second window, web and launcher
  // addresses go to the system instead.
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
    auto* s = static_cast<GtkShell*>(self);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const NavigationTarget target = classify_navigation(uri ? uri : "", s->app_origin());
    if (target == NavigationTarget::Launcher || target == NavigationTarget::Web) {
      open_with_system(uri, s->cfg_.opener_program);
    }
    return nullptr;
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) {
    auto* s = static_cast<GtkShell*>(self);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      return FALSE;
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const NavigationTarget target = classify_navigation(uri ? uri : "", s->app_origin());
    const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    if (!new_window && (target == NavigationTarget::App || target == NavigationTarget::Inline)) {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
    if (target == NavigationTarget::Launcher || target == NavigationTarget::Web) {
      open_with_system(uri, s->cfg_.opener_program);
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  static gboolean on_page_message(WebKitUserContentManager*, JSCValue* value,
                                  WebKitScriptMessageReply* reply, gpointer self) {
    auto* s = static_cast<GtkShell*>(self);
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
    try {
      s->route_page_message(value, pending);
    } catch (const std::exception& e) {
      // A page call fails; it never takes the host down.
      pending->send(false, e.what());
    }
    return TRUE;
  }

  void route_page_message(JSCValue* value, std::shared_ptr<PendingReply>& pending) {
    std::optional<PageCall> call;
    if (jsc_value_is_string(value)) {
      GCharPtr text(jsc_value_to_string(value));
      const std::string_view message(text.get());
      if (message.size() > kMaxCallTextBytes) {
        pending->send(false, "the call is longer than 16 MiB; it was not read");
        return;
      }
      call = parse_page_call(message, token_);
    }
    if (!call) {
      pending->send(false, "malformed call");
      return;
    }
    if (call->command.rfind("plugin:", 0) == 0) {
      PluginResult result = router_->call(call->command.substr(7), call->args);
      pending->send(result.ok, result.value);
      return;
    }
    if (!cfg_.commands) {
      pending->send(false, "Command " + call->command + " not found");
      return;
    }
    // The reply may come from any thread; hand it back to the UI thread. The pending call
    // moves along with it, so its engine objects are released on the UI thread too.
    cfg_.commands(
        call->command, std::move(call->args),
        [pending = std::move(pending)](bool ok, nlohmann::ordered_json result) mutable {
          if (!pending) return;  // replied already
          post_to_ui_thread([pending = std::move(pending), ok, result = std::move(result)] {
            pending->send(ok, result);
          });
        },
        std::move(call->repeats));
  }

  // The page's shell operations; the toolkit's part of each one.
  std::unique_ptr<PluginRouter> make_router() {
    PluginBackend backend;
    backend.window = [this](const std::string& op, const std::string& direction) {
      if (!window_) return PluginResult::failure("plugin:window|" + op + ": the window is gone");
      if (op == "hide_to_tray") return PluginResult::success(hide_to_tray());
      auto [ok, value] = window_operation(GTK_WINDOW(window_), op, direction);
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
