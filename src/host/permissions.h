#pragma once
#include "shell/permission_table.h"

namespace zephion {

// The main window's grants: the shell's default grant per area, and the opener limited to
// mailto:, tel:, http: and https: URLs.
PermissionTable main_window_permissions();

}  // namespace zephion
