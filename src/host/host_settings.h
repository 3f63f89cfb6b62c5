#pragma once
// The program's settings, resolved once at start-up by the option parser.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "host/build_defaults.h"

namespace zephion {

// Resolved program settings (option > environment > settings file > build default), read-only after
// start-up.
struct HostSettings {
  std::filesystem::path data_dir;
  std::string api_url = kDefaultApiUrl;
  std::string web_url = *kDefaultWebUrl ? kDefaultWebUrl : kDefaultApiUrl;
  std::string site_url = *kDefaultSiteUrl ? kDefaultSiteUrl : kDefaultApiUrl;
  // PEM file with the League interface's root certificate; empty = the embedded Riot root.
  std::optional<std::filesystem::path> league_ca_file;
  // Explicit drive folders from --drive L=DIR / ZEPHION_DRIVE_<L>, letter upper-case.
  // Letters not listed fall back to the Wine prefix.
  std::map<char, std::filesystem::path> drive_overrides;
  // How long an unanswered sign-in listener lives (ZEPHION_AUTH_IDLE_MS / --auth-idle-ms).
  std::chrono::milliseconds auth_idle_limit{300'000};
  // Program run with a URL instead of the desktop's default handler (ZEPHION_OPENER).
  std::optional<std::string> opener_program;
  // File the start-up marks are appended to, for the benchmark (ZEPHION_STARTUP_TRACE).
  std::optional<std::filesystem::path> startup_trace;
};

}  // namespace zephion
