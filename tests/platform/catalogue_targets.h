#pragma once
// The game table's games as the page sends them to the game commands: executables for the
// running-game detector, install folders for the scanner's hints.

#include <string>
#include <vector>

#include "catalogue/game_table.h"
#include "detection/game_target.h"
#include "scanners/game_install_target.h"

namespace zephion::testing {

inline std::vector<GameTarget> catalogue_games() {
  std::vector<GameTarget> out;
  for (const auto& game : catalogue::games()) {
    out.push_back({std::string(game.id), std::string(game.executable)});
  }
  return out;
}

inline std::vector<GameInstallTarget> catalogue_hints() {
  std::vector<GameInstallTarget> out;
  for (const auto& game : catalogue::games()) {
    out.push_back({std::string(game.id), std::string(game.install_path)});
  }
  return out;
}

}  // namespace zephion::testing
