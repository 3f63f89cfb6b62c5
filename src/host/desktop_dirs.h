#pragma once
// Where the program keeps what is not the user's data: its log (state) and the engine's
// disk cache, in the folders the XDG base-directory rules name.
#include <filesystem>

#include "host/options.h"

namespace zephion {

// $XDG_STATE_HOME/zephion, else ~/.local/state/zephion; empty when neither gives an
// absolute folder.
std::filesystem::path state_dir(const EnvLookup& env);

// $XDG_CACHE_HOME/zephion, else ~/.cache/zephion; empty likewise.
std::filesystem::path cache_dir(const EnvLookup& env);

}  // namespace zephion
