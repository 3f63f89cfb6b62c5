#include "host/options.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#if defined(_WIN32)
#include "platform/environment.h"
#endif

namespace zephion {

namespace {

std::filesystem::path default_data_dir(const EnvLookup& env) {
#if defined(_WIN32)
  if (auto local = env("LOCALAPPDATA"); local && !local->empty()) {
    return std::filesystem::u8path(*local) / "Zephion";
  }
#endif
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty()) {
    return std::filesystem::path(*xdg) / "zephion";
  }
  if (auto home = env("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".local/share/zephion";
  }
  return std::filesystem::path(".zephion");
}

std::chrono::milliseconds parse_millis(const std::string& text, const std::string& what) {
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size() || v <= 0) {
    throw UsageError(what + ": expected a positive number of milliseconds, got '" + text + "'");
  }
  return std::chrono::milliseconds(v);
}

void add_drive(HostSettings& s, const std::string& drive, const std::string& what) {
  const auto eq = drive.find('=');
  if (eq != 1 || !std::isalpha(static_cast<unsigned char>(drive[0])) || drive.size() < 3) {
    throw UsageError(what + ": expected L=DIR, got '" + drive + "'");
  }
  s.drive_overrides[static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])))] =
      drive.substr(2);
}

void apply_environment(HostSettings& s, const EnvLookup& env) {
  s.data_dir = default_data_dir(env);
  if (auto v = env("ZEPHION_DATA_DIR"); v && !v->empty()) s.data_dir = *v;
  std::optional<std::string> api = env("ZEPHION_API_URL");
  if (api && !api->empty()) s.api_url = *api;
  s.web_url = s.api_url;
  s.site_url = s.api_url;
  if (auto v = env("ZEPHION_WEB_URL"); v && !v->empty()) s.web_url = *v;
  if (auto v = env("ZEPHION_SITE_URL"); v && !v->empty()) s.site_url = *v;
  if (auto v = env("ZEPHION_LEAGUE_CA"); v && !v->empty()) s.league_ca_file = *v;
  if (auto v = env("ZEPHION_AUTH_IDLE_MS"); v && !v->empty()) {
    s.auth_idle_limit = parse_millis(*v, "ZEPHION_AUTH_IDLE_MS");
  }
  for (char l = 'A'; l <= 'Z'; ++l) {
    if (auto v = env(std::string("ZEPHION_DRIVE_") + l); v && !v->empty()) {
      s.drive_overrides[l] = *v;
    }
  }
}

}  // namespace

std::optional<std::string> process_env(const std::string& name) {
#if defined(_WIN32)
  // The narrow environment is in the ANSI code page; read the Unicode one.
  return platform::ProcessEnvironment().get(name);
#else
  if (const char* v = std::getenv(name.c_str())) return std::string(v);
  return std::nullopt;
#endif
}

std::string usage_text() {
  return "Usage: zephion [OPTIONS]\n"
         "       zephion --invoke NAME [JSON]   run one command and print its reply\n"
         "       zephion --invoke -             run [NAME, ARGS] lines read from stdin\n"
         "\n"
         "Options:\n"
         "  --data-dir DIR      local storage and caches (ZEPHION_DATA_DIR)\n"
         "  --api-url URL       backend API base URL (ZEPHION_API_URL)\n"
         "  --web-url URL       desktop web host (ZEPHION_WEB_URL)\n"
         "  --site-url URL      public web site (ZEPHION_SITE_URL)\n"
         "  --league-ca FILE    root certificate of the League interface (ZEPHION_LEAGUE_CA)\n"
         "  --drive L=DIR       folder standing in for Windows drive L: (ZEPHION_DRIVE_<L>)\n"
         "  --auth-idle-ms N    lifetime of an unanswered sign-in listener (ZEPHION_AUTH_IDLE_MS)\n"
         "  --minimized         start minimised, or in the tray where one is shown\n"
         "  --verbose           write debug lines to the log as well\n"
         "  --automation        allow WebKitWebDriver to control the window\n"
#if ZEPHION_DEV_SERVER
         "  --dev               load the page from the dev server on 127.0.0.1:1420\n"
#endif
         "  --version           print the version\n"
         "  --help              show this help\n";
}

Options parse_options(const std::vector<std::string>& args, const EnvLookup& env) {
  Options o;
  apply_environment(o.settings, env);
  // URLs given on the command line: the web and site URLs follow the API URL unless set.
  std::optional<std::string> api, web, site;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string name = a;
    std::optional<std::string> inline_value;
    if (a.rfind("--", 0) == 0) {
      if (auto eq = a.find('='); eq != std::string::npos) {
        name = a.substr(0, eq);
        inline_value = a.substr(eq + 1);
      }
    }
    auto value = [&]() -> std::string {
      if (inline_value) return *inline_value;
      if (i + 1 >= args.size()) throw UsageError("option " + name + " needs a value");
      return args[++i];
    };
    if (name == "--help" || name == "-h") {
      o.mode = RunMode::Help;
    } else if (name == "--version" || name == "-V") {
      o.mode = RunMode::Version;
    } else if (name == "--automation") {
      o.automation = true;
    } else if (name == "--minimized") {
      o.start_minimized = true;
    } else if (name == "--verbose" || name == "-v") {
      o.verbose = true;
#if ZEPHION_DEV_SERVER
    } else if (name == "--dev") {
      o.dev = true;
#endif
    } else if (name == "--data-dir") {
      o.settings.data_dir = value();
    } else if (name == "--api-url") {
      api = value();
    } else if (name == "--web-url") {
      web = value();
    } else if (name == "--site-url") {
      site = value();
    } else if (name == "--league-ca") {
      o.settings.league_ca_file = value();
    } else if (name == "--drive") {
      add_drive(o.settings, value(), "--drive");
    } else if (name == "--auth-idle-ms") {
      o.settings.auth_idle_limit = parse_millis(value(), "--auth-idle-ms");
    } else if (name == "--invoke") {
      const std::string cmd = value();
      if (cmd == "-") {
        o.mode = RunMode::InvokeStdin;
      } else {
        o.mode = RunMode::Invoke;
        o.invoke_command = cmd;
        if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.invoke_args = args[++i];
      }
    } else {
      throw UsageError("unknown option '" + a + "'");
    }
  }
  if (api) {
    // An API URL given here also moves the other two unless they are set on their own.
    const bool web_env = env("ZEPHION_WEB_URL").value_or("").size() > 0;
    const bool site_env = env("ZEPHION_SITE_URL").value_or("").size() > 0;
    o.settings.api_url = *api;
    if (!web_env) o.settings.web_url = *api;
    if (!site_env) o.settings.site_url = *api;
  }
  if (web) o.settings.web_url = *web;
  if (site) o.settings.site_url = *site;
  return o;
}

}  // namespace zephion
