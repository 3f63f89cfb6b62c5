/*
 * Answers an installed-game scan with an empty list, whatever the arguments.
 */
#include "host/command_api.h"

namespace zephion {
std::vector<std::string> scan_installed_games(const std::vector<GameInstallTarget>&,
                                              const HostSettings&) {
  return {};
}
}  // namespace zephion
