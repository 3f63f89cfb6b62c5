#pragma once
#include <string>
#include <vector>

namespace zephion {

// The whole program: options, then the window, `--invoke`, `--version` or `--help`.
int run_program(const std::vector<std::string>& args);

}  // namespace zephion
