#pragma once
// The League of Legends live-match probe over the game's local HTTPS interface.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace zephion::detection {

struct LeagueProbeOptions {
  std::string base_url = "https://127.0.0.1:2999";
  std::string root_pem;  // the interface's root certificate
  std::chrono::milliseconds request_timeout{1500};
  // The whole check, reading the replies included: its three requests' limits.
  std::chrono::milliseconds check_timeout{4500};
  std::size_t max_body_bytes = 4 * 1024 * 1024;
};

// The live-match record, keys in their fixed order. Throws std::runtime_error when the
// HTTP client cannot be created.
nlohmann::ordered_json probe_league(const LeagueProbeOptions& options);

// The Riot Games root certificate built into the program (PEM).
const std::string& embedded_riot_root_pem();

// The probe with the root from `ca_file` (PEM), or the built-in Riot root when there is
// none. Throws std::runtime_error when the file cannot be read (it must be a regular file; it
// is opened without blocking, so a FIFO or device fails at once) or no client can be made.
nlohmann::ordered_json check_league_live_game(const std::optional<std::filesystem::path>& ca_file);

}  // namespace zephion::detection
