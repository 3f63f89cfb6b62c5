#include "platform/windows/process_snapshot.h"

// windows.h first: tlhelp32.h needs its types.
#include <windows.h>
//
#include <tlhelp32.h>

#include <memory>

#include "platform/windows/unique_handle.h"
#include "platform/windows/wide_text.h"

namespace zephion::platform {

std::vector<std::string> SnapshotProcessProvider::image_names() {
  std::vector<std::string> names;
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (snapshot.get() == INVALID_HANDLE_VALUE) return names;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    // szExeFile is the image's file name ("cs2.exe"); the idle and system entries have
    // names of their own, which match no game.
    std::string name = windows::narrow(entry.szExeFile);
    names.push_back(name.empty() ? std::string(kUnknownProcessName) : std::move(name));
  }
  return names;
}

}  // namespace zephion::platform
