#include "host/program.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <system_error>

#include "host/app_context.h"
#include "host/app_identity.h"
#include "host/assets.h"
#include "host/bridge.h"
#include "host/command_line.h"
#include "host/desktop_dirs.h"
#include "host/log_file.h"
#include "host/page_commands.h"
#include "host/shell_loader.h"
#include "host/single_instance.h"
#include "shell/shell.h"

namespace zephion {

namespace {

// Events from the worker or a listener thread reach the shell only while it exists.
class EventSink {
 public:
  void attach(Shell* shell) {
    std::lock_guard lock(mutex_);
    shell_ = shell;
  }
  void emit(const std::string& event, const nlohmann::ordered_json& payload) {
    std::lock_guard lock(mutex_);
    if (shell_) shell_->emit(event, payload);
  }
  // A later launch asked for the window; before the shell exists it is about to show anyway.
  void show_main_window(const std::string& activation_token) {
    std::lock_guard lock(mutex_);
    if (shell_) shell_->show_main_window(activation_token);
  }

 private:
  std::mutex mutex_;
  Shell* shell_ = nullptr;
};

constexpr std::chrono::milliseconds kCloseGrace{700};

// std::exit does not unwind the stack, so the destructors of the caller's locals do not run.
[[noreturn]] void fatal(const std::string& message) {
  std::cerr << "zephion: " << message << std::endl;
  std::exit(101);
}

// The tray icon's picture, written where the tray host can read it by name.
std::optional<std::filesystem::path> write_tray_icon(const std::filesystem::path& cache) {
  const auto dir = cache / "tray";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const auto file = dir / "zephion.png";
  const auto png = window_icon_png();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  if (ec || !out) return std::nullopt;
  return file;
}

int run_window(const AppContext& ctx, SingleInstance& instance) {
  const auto state = state_dir(&process_env);
  auto log = std::make_shared<LogFile>(state.empty() ? state : state / "zephion.log",
                                       ctx.options.verbose ? LogLevel::Debug : LogLevel::Info);
  log->write(LogLevel::Info, "host",
             std::string("Zephion ") + kVersion + " started, data in " +
                 ctx.options.settings.data_dir.string());
  auto sink = std::make_shared<EventSink>();
  if (!instance.serve([sink](const std::string& token) { sink->show_main_window(token); })) {
    std::cerr << "zephion: later launches cannot reach this window (no instance socket)\n";
    log->write(LogLevel::Warn, "host",
               "later launches cannot reach this window (no instance socket)");
  }
  const HostSettings& settings = ctx.options.settings;
  std::optional<WindowShellModule> module;  // outlives the shell
  std::unique_ptr<Shell> shell;
  // Declared after the shell: the lanes are joined before the shell goes.
  PageCommands commands(settings, [sink](const std::string& e, const nlohmann::ordered_json& p) {
    sink->emit(e, p);
  });

  ShellConfig cfg;
  cfg.app_name = "zephion";
  cfg.product_name = kProductName;
  cfg.identifier = kIdentifier;
  cfg.version_major = kVersionMajor;
  cfg.version_minor = kVersionMinor;
  cfg.version_micro = kVersionPatch;
  cfg.window = ctx.window;
  cfg.permissions = ctx.permissions;
  cfg.page_config = ctx.page_config;
  cfg.automation = ctx.options.automation;
  cfg.start_minimized = ctx.options.start_minimized;
  cfg.data_dir = settings.data_dir;
  const auto cache = cache_dir(&process_env);
  cfg.cache_dir = cache.empty() ? settings.data_dir / "cache" : cache;
  cfg.log = [log](const std::string& level, const std::string& source, const std::string& message) {
    log->write(log_level_named(level), "page:" + source, message);
  };
#if ZEPHION_DEV_SERVER
  if (ctx.options.dev) cfg.dev_url = "http://127.0.0.1:1420/";
#endif
  cfg.opener_program = settings.opener_program;
  cfg.startup_trace = settings.startup_trace;
  auto table = ctx.assets;
  cfg.assets = [table](std::string_view path) -> std::optional<PageAsset> {
    auto asset = find_asset(table, path);
    if (!asset) return std::nullopt;
    return PageAsset{std::move(asset->bytes), std::move(asset->mime_type)};
  };
  cfg.commands = [&commands](const std::string& name, nlohmann::json args, PageReply reply,
                             RepeatedKeys repeats) {
    commands.call(name, std::move(args), std::move(reply), std::move(repeats));
  };
  if (auto icon = write_tray_icon(cfg.cache_dir)) {
    cfg.tray = TrayConfig{"zephion", "Zephion", "Show Zephion", "Quit Zephion", *icon};
  }
  cfg.setup = [label = ctx.window.label](Shell& s) {
    s.set_window_icon(label, window_icon_png());  // a failure keeps the default icon
  };

  try {
    module.emplace();
    shell = module->create(std::move(cfg));
  } catch (const std::exception& e) {
    log->write(LogLevel::Error, "host", std::string("the window could not open: ") + e.what());
    fatal(std::string("the application could not be run: ") + e.what());
  }
  sink->attach(shell.get());
  const int code = shell->run();
  sink->attach(nullptr);
  log->write(LogLevel::Info, "host", "the window closed");
  // The window is closed: the process ends within a second whatever a command is doing
  // (a scan stuck on a dead mount would otherwise keep it alive, and every later launch
  // would find an instance that never shows a window).
  if (!commands.stop(std::chrono::steady_clock::now() + kCloseGrace)) {
    std::cerr << "zephion: a command was still running at close; ending without it" << std::endl;
    // The window goes as at any close (the page's storage is written), the module stays
    // loaded for the command left running, and the process ends without waiting for it.
    shell.reset();
    std::_Exit(code);
  }
  return code;
}

}  // namespace

int run_program(const std::vector<std::string>& args) {
  Options options;
  if (auto code = run_command_line(args, options)) return *code;

  std::optional<AppContext> ctx;
  std::optional<std::string> failure;
  try {
    failure = run_on_large_stack([&] { ctx = build_app_context(options, embedded_assets()); });
  } catch (const std::system_error& e) {
    fatal(std::string("unable to create thread with 8MiB stack: ") + e.what());
  }
  if (failure || !ctx) {
    std::cerr << "zephion: failed to create the generated application context: "
              << failure.value_or("unknown error") << std::endl;
    return 101;
  }
  // One window per data directory: a second launch brings the first one back and ends.
  std::optional<SingleInstance> instance;
  try {
    std::optional<std::filesystem::path> runtime_dir;
    if (auto dir = process_env("XDG_RUNTIME_DIR"); dir && !dir->empty()) runtime_dir = *dir;
    instance.emplace(options.settings.data_dir, runtime_dir);
  } catch (const std::exception& e) {
    fatal(e.what());
  }
  if (!instance->primary()) {
    // The desktop's token for this launch lets the running window be raised (Wayland's
    // xdg-activation, X11's startup notification).
    std::string token = process_env("XDG_ACTIVATION_TOKEN").value_or("");
    if (token.empty()) token = process_env("DESKTOP_STARTUP_ID").value_or("");
    if (instance->ask_to_show(std::chrono::milliseconds(2000), token)) return 0;
    std::cerr << "zephion: another instance holds " << options.settings.data_dir.string()
              << " and did not answer\n";
    return 1;
  }
  return run_window(*ctx, *instance);
}

}  // namespace zephion
