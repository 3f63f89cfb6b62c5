#pragma once
// The command line and environment, resolved into what the program does and its settings.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/command_api.h"

namespace zephion {

enum class RunMode { Window, Invoke, InvokeStdin, Version, Help };

struct Options {
  RunMode mode = RunMode::Window;
  HostSettings settings;
  bool automation = false;
  bool dev = false;
  bool start_minimized = false;  // --minimized, as the autostart entry runs it
  bool verbose = false;          // --verbose: debug lines in the log too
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

// Throws UsageError for unknown options, missing values and malformed ones.
Options parse_options(const std::vector<std::string>& args, const EnvLookup& env);

std::string usage_text();

}  // namespace zephion
