// The program on Windows: the command line and `--invoke`. The window needs a WebView2
// backend of the shell interface, which is not built yet (docs/webview2-shell.md).

#include <iostream>

#include "host/app_identity.h"
#include "host/invoke_mode.h"
#include "host/options.h"
#include "host/program.h"

namespace zephion {

int run_program(const std::vector<std::string>& args) {
  Options options;
  try {
    options = parse_options(args, process_env);
  } catch (const UsageError& e) {
    std::cerr << "zephion: " << e.what() << "\nTry 'zephion --help' for the options.\n";
    return 2;
  }
  switch (options.mode) {
    case RunMode::Help:
      std::cout << usage_text();
      return 0;
    case RunMode::Version:
      std::cout << kVersion << '\n';
      return 0;
    case RunMode::Invoke:
      return invoke_one(options.invoke_command, options.invoke_args, options.settings, std::cout,
                        std::cerr);
    case RunMode::InvokeStdin:
      return invoke_lines(std::cin, options.settings, std::cout);
    case RunMode::Window:
      break;
  }
  std::cerr << "zephion: this Windows build has no window yet (it needs the WebView2 shell); "
               "use --invoke\n";
  return 2;
}

}  // namespace zephion
