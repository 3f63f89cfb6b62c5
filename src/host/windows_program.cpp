// The program on Windows: the command line and `--invoke`. The window needs a WebView2
// backend of the shell interface, which is not built yet (docs/webview2-shell.md).

#include <iostream>

#include "host/command_line.h"
#include "host/program.h"

namespace zephion {

int run_program(const std::vector<std::string>& args) {
  Options options;
  if (auto code = run_command_line(args, options)) return *code;
  std::cerr << "zephion: this Windows build has no window yet (it needs the WebView2 shell); "
               "use --invoke\n";
  return 2;
}

}  // namespace zephion
