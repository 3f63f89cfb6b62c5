// The window shell as a loadable module: the program loads it (and with it the toolkit and
// the web engine) only when it opens a window. This is its one exported entry.
#include <memory>

#include "shell/shell.h"
#include "shell/shell_module.h"

extern "C" __attribute__((visibility("default"))) void zephion_shell_create(
    zephion::ShellConfig* config, std::unique_ptr<zephion::Shell>* out) {
  *out = zephion::create_gtk_shell(std::move(*config));
}
