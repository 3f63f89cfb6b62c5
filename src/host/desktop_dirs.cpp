#include "host/desktop_dirs.h"

namespace zephion {

namespace {

std::filesystem::path xdg_folder(const EnvLookup& env, const char* variable,
                                 const char* under_home) {
  // The rules say a relative value is invalid and must be ignored.
  if (auto xdg = env(variable); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg) / "zephion";
  }
  if (auto home = env("HOME"); home && std::filesystem::path(*home).is_absolute()) {
    return std::filesystem::path(*home) / under_home / "zephion";
  }
  return {};
}

}  // namespace

std::filesystem::path state_dir(const EnvLookup& env) {
  return xdg_folder(env, "XDG_STATE_HOME", ".local/state");
}

std::filesystem::path cache_dir(const EnvLookup& env) {
  return xdg_folder(env, "XDG_CACHE_HOME", ".cache");
}

}  // namespace zephion
