#pragma once
// The command line every build shares: the options, then the modes that need no window.
#include <optional>
#include <string>
#include <vector>

#include "host/options.h"

namespace zephion {

// Parses `args` into `options` and runs --help, --version and --invoke; the exit code, or
// nullopt when the options ask for the window.
std::optional<int> run_command_line(const std::vector<std::string>& args, Options& options);

}  // namespace zephion
