// Windows entry point: the arguments as UTF-8, from the Unicode command line.

#include <windows.h>
//
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/program.h"
#include "platform/windows/wide_text.h"

namespace {

struct LocalFreer {
  void operator()(LPWSTR* p) const { LocalFree(p); }
};

}  // namespace

int main() {
  int count = 0;
  std::unique_ptr<LPWSTR, LocalFreer> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> args;
  for (int i = 1; argv && i < count; ++i) {
    args.push_back(zephion::platform::windows::narrow(argv.get()[i]));
  }
  // Replies are UTF-8 bytes and lines end in "\n", as on every other system.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  return zephion::run_program(args);
}
