#pragma once
// The entry the window-shell module exports, shared by the module and its loader. Both are
// built from the same tree by the same compiler, so C++ types may cross it.
#include <memory>

#include "shell/shell.h"

namespace zephion {

inline constexpr const char* kShellModuleEntry = "zephion_shell_create";

// Moves `config` into a new shell and stores it in `out`; throws ShellError when the
// toolkit cannot start.
using ShellModuleEntry = void (*)(ShellConfig* config, std::unique_ptr<Shell>* out);

}  // namespace zephion
