/*
 * Parses the options, then either runs a windowless mode and returns its exit code or hands back
 * nullopt so the caller goes on to open the window.
 */
#include "host/command_line.h"

#include <iostream>

#include "host/app_identity.h"
#include "host/invoke_mode.h"

namespace zephion {

std::optional<int> run_command_line(const std::vector<std::string>& args, Options& options) {
  try {
    // A UsageError leaves the caller's `options` as they were, because parsing throws before the
    // assignment, and gives exit code 2.
    options = parse_options(args, process_env, read_config_file);
  } catch (const UsageError& e) {
    std::cerr << "zephion: " << e.what() << "\nTry 'zephion --help' for the options.\n";
    return 2;
  }
  switch (options.mode) {
    case RunMode::Help:
      std::cout << usage_text();
      return 0;
    case RunMode::Version:
      std::cout << "zephion " << kVersion << '\n';
      return 0;
    case RunMode::Invoke:
      return invoke_one(options.invoke_command, options.invoke_args, options.settings, std::cout,
                        std::cerr);
    case RunMode::InvokeStdin:
      return invoke_lines(std::cin, options.settings, std::cout);
    case RunMode::Window:
      break;
  }
  return std::nullopt;
}

}  // namespace zephion
