#pragma once
// Steam's per-user text files: who signed in last (config/loginusers.vdf) and the play time
// the client keeps for each app (userdata/<account>/config/localconfig.vdf).

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace zephion::platform {

// localconfig.vdf holds every app's settings and grows past the launcher files' 1 MiB in
// large libraries; it is still read whole only up to this.
inline constexpr std::size_t kMaxSteamLocalConfigBytes = 16 * 1024 * 1024;

// The SteamID64 of the account marked "MostRecent" in a loginusers.vdf text, else the one
// with the latest "Timestamp"; nullopt when there is none.
std::optional<std::string> most_recent_steam_user(std::string_view loginusers_text);

// The folder name under userdata/ of a SteamID64 (its 32-bit account number).
std::optional<std::string> steam_account_folder(std::string_view steam_id64);

struct SteamAppPlaytime {
  std::int64_t minutes = 0;
  std::optional<std::int64_t> last_played;  // Unix seconds
};

// The Playtime (minutes) and LastPlayed of each app of `app_ids` that a localconfig.vdf text
// holds under UserLocalConfigStore/Software/Valve/Steam/apps (key case aside).
std::map<std::string, SteamAppPlaytime> steam_app_playtimes(std::string_view localconfig_text,
                                                            const std::set<std::string>& app_ids);

}  // namespace zephion::platform
