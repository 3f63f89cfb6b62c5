#pragma once
// The command line and environment, resolved into what the program does and its settings.
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/command_api.h"
#include "host/config_file.h"

namespace zephion {

enum class RunMode { Window, Invoke, InvokeStdin, Version, Help };

struct Options {
  RunMode mode = RunMode::Window;
  HostSettings settings;
  bool automation = false;
  bool dev = false;
  bool start_minimized = false;    // --minimized, as the autostart entry runs it
  bool verbose = false;            // --verbose: debug lines in the log too
  std::string invoke_command;      // RunMode::Invoke
  std::string invoke_args = "{}";  // JSON text of its arguments
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads environment variables; returns nothing when unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

std::optional<std::string> process_env(const std::string& name);

// Reads the settings file (read_config_file, or a stand-in in tests).
using ConfigReader = std::function<ConfigValues(const std::filesystem::path&)>;

// $XDG_CONFIG_HOME/zephion/zephion.conf, else ~/.config/zephion/zephion.conf.
std::optional<std::filesystem::path> config_file_path(const EnvLookup& env);

// Each setting: option > environment > settings file > build default. Throws UsageError for
// unknown options, missing values and malformed ones, and for a settings file that cannot
// be read. Without a reader no settings file is read.
Options parse_options(const std::vector<std::string>& args, const EnvLookup& env,
                      const ConfigReader& read_config = nullptr);

std::string usage_text();

}  // namespace zephion
