#pragma once
// Loads the window shell, which the executable carries as an embedded module, so that only
// a program that opens a window loads the toolkit and the web engine.
#include <memory>

#include "shell/shell.h"
#include "shell/shell_module.h"

namespace zephion {

class WindowShellModule {
 public:
  // Throws ShellError when the module cannot be loaded.
  WindowShellModule();
  // Throws ShellError when the toolkit cannot start. Shells must be gone before the module.
  std::unique_ptr<Shell> create(ShellConfig config) const;

 private:
  struct Close {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, Close> handle_;
  ShellModuleEntry entry_ = nullptr;
};

}  // namespace zephion
