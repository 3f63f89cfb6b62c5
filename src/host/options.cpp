#include "host/options.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "host/build_defaults.h"

#if defined(_WIN32)
#include "platform/environment.h"
#endif

namespace zephion {

namespace {

// $VARIABLE, else $HOME/`under_home`: a base folder of the XDG rules.
std::optional<std::filesystem::path> xdg_base(const EnvLookup& env, const char* variable,
                                              const char* under_home) {
  if (auto xdg = env(variable); xdg && !xdg->empty()) return std::filesystem::path(*xdg);
  if (auto home = env("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / under_home;
  }
  return std::nullopt;
}

std::filesystem::path default_data_dir(const EnvLookup& env) {
#if defined(_WIN32)
  if (auto local = env("LOCALAPPDATA"); local && !local->empty()) {
    return std::filesystem::u8path(*local) / "Zephion";
  }
#endif
  if (auto base = xdg_base(env, "XDG_DATA_HOME", ".local/share")) return *base / "zephion";
  return std::filesystem::path(".zephion");
}

std::chrono::milliseconds parse_millis(const std::string& text, const std::string& what) {
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character it cannot use, so the end check rejects "500ms". Zero,
  // negative numbers and values too large for long long are rejected too.
  if (ec != std::errc{} || end != text.data() + text.size() || v <= 0) {
    throw UsageError(what + ": expected a positive number of milliseconds, got '" + text + "'");
  }
  return std::chrono::milliseconds(v);
}

void add_drive(HostSettings& s, const std::string& drive, const std::string& what) {
  const auto eq = drive.find('=');
  // The '=' must sit at index 1, which also turns away an empty string before drive[0] is read.
  // "d=/mnt/d" is stored under D as /mnt/d, while "D=" is too short.
  if (eq != 1 || !std::isalpha(static_cast<unsigned char>(drive[0])) || drive.size() < 3) {
    throw UsageError(what + ": expected L=DIR, got '" + drive + "'");
  }
  s.drive_overrides[static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])))] =
      drive.substr(2);
}

// The URLs as set so far; the web and site URLs follow the API URL unless set at any level.
struct Urls {
  std::string api = kDefaultApiUrl;
  std::optional<std::string> web, site;
};

void take(std::optional<std::string>& slot, const std::optional<std::string>& value) {
  if (value && !value->empty()) slot = *value;
}

void take(std::string& slot, const std::optional<std::string>& value) {
  if (value && !value->empty()) slot = *value;
}

std::optional<std::string> value_of(const ConfigValues& values, const std::string& key) {
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

void apply_file(HostSettings& s, Urls& urls, const ConfigValues& file, const std::string& name) {
  if (auto v = value_of(file, "data-dir"); v && !v->empty()) s.data_dir = *v;
  take(urls.api, value_of(file, "api-url"));
  take(urls.web, value_of(file, "web-url"));
  take(urls.site, value_of(file, "site-url"));
  if (auto v = value_of(file, "league-ca"); v && !v->empty()) s.league_ca_file = *v;
  if (auto v = value_of(file, "auth-idle-ms"); v && !v->empty()) {
    s.auth_idle_limit = parse_millis(*v, name + ": auth-idle-ms");
  }
  for (const auto& [key, value] : file) {
    if (key.rfind("drive-", 0) == 0 && !value.empty()) {
      add_drive(s, key.substr(6) + "=" + value, name + ": " + key);
    }
  }
}

void apply_environment(HostSettings& s, Urls& urls, const EnvLookup& env) {
  if (auto v = env("ZEPHION_DATA_DIR"); v && !v->empty()) s.data_dir = *v;
  take(urls.api, env("ZEPHION_API_URL"));
  take(urls.web, env("ZEPHION_WEB_URL"));
  take(urls.site, env("ZEPHION_SITE_URL"));
  if (auto v = env("ZEPHION_LEAGUE_CA"); v && !v->empty()) s.league_ca_file = *v;
  if (auto v = env("ZEPHION_OPENER"); v && !v->empty()) s.opener_program = *v;
  if (auto v = env("ZEPHION_STARTUP_TRACE"); v && !v->empty()) s.startup_trace = *v;
  if (auto v = env("ZEPHION_AUTH_IDLE_MS"); v && !v->empty()) {
    s.auth_idle_limit = parse_millis(*v, "ZEPHION_AUTH_IDLE_MS");
  }
  for (char l = 'A'; l <= 'Z'; ++l) {
    if (auto v = env(std::string("ZEPHION_DRIVE_") + l); v && !v->empty()) {
      s.drive_overrides[l] = *v;
    }
  }
}

std::string follows_api(const char* url) {
  return *url ? std::string(url) : std::string("the API URL");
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

std::optional<std::filesystem::path> config_file_path(const EnvLookup& env) {
  auto base = xdg_base(env, "XDG_CONFIG_HOME", ".config");
  if (!base) return std::nullopt;
  return *base / "zephion" / "zephion.conf";
}

std::string usage_text() {
  return std::string(
             "Usage: zephion [OPTIONS]\n"
             "       zephion --invoke NAME [JSON]   run one command and print its reply\n"
             "       zephion --invoke -             run [NAME, ARGS] lines read from stdin\n"
             "\n"
             "Each setting is taken from its option, else its environment variable, else\n"
             "the settings file $XDG_CONFIG_HOME/zephion/zephion.conf (group [zephion],\n"
             "keys named as the options: api-url=URL), else its default.\n"
             "\n"
             "Options:\n"
             "  --data-dir DIR      local storage and caches (ZEPHION_DATA_DIR;\n"
             "                      default $XDG_DATA_HOME/zephion)\n"
             "  --api-url URL       backend API base URL (ZEPHION_API_URL;\n"
             "                      default ") +
         kDefaultApiUrl +
         ")\n"
         "  --web-url URL       desktop web host (ZEPHION_WEB_URL; default " +
         follows_api(kDefaultWebUrl) +
         ")\n"
         "  --site-url URL      public web site (ZEPHION_SITE_URL; default " +
         follows_api(kDefaultSiteUrl) +
         ")\n"
         "  --league-ca FILE    root certificate of the League interface (ZEPHION_LEAGUE_CA;\n"
         "                      default the built-in Riot Games root)\n"
         "  --drive L=DIR       folder standing in for Windows drive L: (ZEPHION_DRIVE_<L>;\n"
         "                      default the Wine prefix)\n"
         "  --auth-idle-ms N    lifetime of an unanswered sign-in listener\n"
         "                      (ZEPHION_AUTH_IDLE_MS; default 300000)\n"
         "  --minimized         start minimised, or in the tray where one is shown\n"
         "  --verbose           write debug lines to the log as well\n"
#if ZEPHION_TEST_SWITCHES
         "  --automation        allow WebKitWebDriver to control the window (tests)\n"
#endif
#if ZEPHION_DEV_SERVER
         "  --dev               load the page from the dev server on 127.0.0.1:1420\n"
#endif
         "  --version           print the version\n"
         "  --help              show this help\n";
}

Options parse_options(const std::vector<std::string>& args, const EnvLookup& env,
                      const ConfigReader& read_config) {
  Options o;
  o.settings.data_dir = default_data_dir(env);
  Urls urls;
  if (kDefaultWebUrl[0] != '\0') urls.web = kDefaultWebUrl;
  if (kDefaultSiteUrl[0] != '\0') urls.site = kDefaultSiteUrl;
  if (read_config) {
    if (auto file = config_file_path(env)) {
      ConfigValues values;
      try {
        values = read_config(*file);
      } catch (const std::runtime_error& e) {
        throw UsageError(e.what());
      }
      apply_file(o.settings, urls, values, file->string());
    }
  }
  apply_environment(o.settings, urls, env);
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
      urls.api = value();
    } else if (name == "--web-url") {
      urls.web = value();
    } else if (name == "--site-url") {
      urls.site = value();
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
  o.settings.api_url = urls.api;
  o.settings.web_url = urls.web.value_or(urls.api);
  o.settings.site_url = urls.site.value_or(urls.api);
  return o;
}

}  // namespace zephion
