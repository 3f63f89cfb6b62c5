// Windows has no settings file yet: the environment and the options set everything.
#include "host/config_file.h"

namespace zephion {

ConfigValues read_config_file(const std::filesystem::path&) { return {}; }

}  // namespace zephion
