/*
 * Fills a Settings object from environment variables and then from command line options, so an
 * option overwrites what the environment set. An address, a duration or a worker count goes
 * through a helper that checks the text before storing it; other values are copied as they are.
 * Errors come back as text in an optional, with nullopt meaning success, and the first one ends
 * the loading. Fields assigned before an error keep their new values, so Settings may be half
 * filled when an error is returned.
 */
#include "settings.h"

#include <cstdlib>

namespace zephion::service {
namespace {

// strtoll stops at the first character it can't use, so the whole text is a number only when end
// reaches the terminator: "60" gives 60, "60s" gives nullopt. Values beyond long long are clamped
// to its limits, which the port and worker ranges then reject.
std::optional<long long> parseInt(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end != '\0') return std::nullopt;
  return v;
}

// The last colon splits host from port, so a bracketed IPv6 host keeps its own colons:
// "[::1]:8090" gives port 8090 and, with the brackets cut off, host "::1". ":8090" leaves the host
// empty and gets the loopback address. The port is checked before s is changed, so a bad one
// leaves both fields alone.
std::optional<std::string> setAddress(const std::string& v, Settings& s) {
  auto colon = v.rfind(':');
  if (colon == std::string::npos) return "--http wants HOST:PORT";
  auto port = parseInt(v.substr(colon + 1));
  if (!port || *port < 0 || *port > 65535) return "bad port in --http";
  s.host = v.substr(0, colon);
  if (s.host.size() > 2 && s.host.front() == '[' && s.host.back() == ']') {
    s.host = s.host.substr(1, s.host.size() - 2);
  }
  if (s.host.empty()) s.host = "127.0.0.1";
  s.port = static_cast<int>(*port);
  return std::nullopt;
}

std::optional<std::string> setSeconds(const std::string& name, const std::string& v,
                                      long long& out) {
  auto n = parseInt(v);
  if (!n || *n <= 0) return name + " wants a positive number of seconds";
  out = *n;
  return std::nullopt;
}

std::optional<std::string> setThreads(const std::string& name, const std::string& v, size_t& out) {
  auto n = parseInt(v);
  if (!n || *n < 2 || *n > 4096) return name + " wants a number of workers from 2 to 4096";
  out = static_cast<size_t>(*n);
  return std::nullopt;
}

// A variable that is set but empty counts as unset, so the earlier value stays.
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : nullptr;
}

}  // namespace

// The defaults in this text are written out by hand and must change together with those in
// Settings.
const char* usageText() {
  return "usage: zephion-service [--http HOST:PORT] [--dir DATA] [--seed-demo]\n"
         "  --http HOST:PORT       address to listen on (ZEPHION_SERVICE_HTTP, default "
         "127.0.0.1:8090)\n"
         "  --dir DATA             data folder (ZEPHION_SERVICE_DIR, default "
         "./zephion-service-data)\n"
         "  --seed-demo            add the demo account and a few players\n"
         "  --demo-email E         ZEPHION_DEMO_EMAIL (default demo@zephion.test)\n"
         "  --demo-username U      ZEPHION_DEMO_USERNAME (default demo)\n"
         "  --demo-password P      ZEPHION_DEMO_PASSWORD (default zephion-demo-2026)\n"
         "  --token-ttl SECONDS    ZEPHION_TOKEN_TTL (default 432000)\n"
         "  --code-ttl SECONDS     ZEPHION_CODE_TTL, desktop sign-in code lifetime (default 60)\n"
         "  --threads N            ZEPHION_SERVICE_THREADS, request workers; each open event "
         "stream holds one (default 256)\n"
         "  ZEPHION_ADMIN_EMAIL and ZEPHION_ADMIN_PASSWORD create a superuser when both are set\n";
}

std::optional<std::string> loadSettings(const std::vector<std::string>& args, Settings& s,
                                        bool& help) {
  help = false;
  if (const char* v = env("ZEPHION_SERVICE_HTTP")) {
    if (auto e = setAddress(v, s)) return e;
  }
  if (const char* v = env("ZEPHION_SERVICE_DIR")) s.dataDir = v;
  if (const char* v = env("ZEPHION_DEMO_EMAIL")) s.demoEmail = v;
  if (const char* v = env("ZEPHION_DEMO_USERNAME")) s.demoUsername = v;
  if (const char* v = env("ZEPHION_DEMO_PASSWORD")) s.demoPassword = v;
  if (const char* v = env("ZEPHION_ADMIN_EMAIL")) s.adminEmail = v;
  if (const char* v = env("ZEPHION_ADMIN_PASSWORD")) s.adminPassword = v;
  if (const char* v = env("ZEPHION_TOKEN_TTL")) {
    if (auto e = setSeconds("ZEPHION_TOKEN_TTL", v, s.tokenLifetime)) return e;
  }
  if (const char* v = env("ZEPHION_CODE_TTL")) {
    if (auto e = setSeconds("ZEPHION_CODE_TTL", v, s.codeLifetime)) return e;
  }

  if (const char* v = env("ZEPHION_SERVICE_THREADS")) {
    if (auto e = setThreads("ZEPHION_SERVICE_THREADS", v, s.threads)) return e;
  }

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option and moves i past it, so the loop doesn't read it as an
    // option. Whatever stands there is taken: "--dir --seed-demo" makes "--seed-demo" the folder.
    // The reference a still names the option itself in the error text.
    auto value = [&](std::string& out) -> std::optional<std::string> {
      if (i + 1 >= args.size()) return a + " needs a value";
      out = args[++i];
      return std::nullopt;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Returns at once, so arguments after --help are not checked; an error found before it still
      // wins.
      help = true;
      return std::nullopt;
    } else if (a == "--seed-demo") {
      s.seedDemo = true;
    } else if (a == "--http") {
      if (auto e = value(v)) return e;
      if (auto e = setAddress(v, s)) return e;
    } else if (a == "--dir") {
      if (auto e = value(s.dataDir)) return e;
    } else if (a == "--demo-email") {
      if (auto e = value(s.demoEmail)) return e;
    } else if (a == "--demo-username") {
      if (auto e = value(s.demoUsername)) return e;
    } else if (a == "--demo-password") {
      if (auto e = value(s.demoPassword)) return e;
    } else if (a == "--token-ttl") {
      if (auto e = value(v)) return e;
      if (auto e = setSeconds(a, v, s.tokenLifetime)) return e;
    } else if (a == "--code-ttl") {
      if (auto e = value(v)) return e;
      if (auto e = setSeconds(a, v, s.codeLifetime)) return e;
    } else if (a == "--threads") {
      if (auto e = value(v)) return e;
      if (auto e = setThreads(a, v, s.threads)) return e;
    } else {
      return "unknown option " + a;
    }
  }
  return std::nullopt;
}

}  // namespace zephion::service
