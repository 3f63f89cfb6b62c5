// Lutris' game database (pga.db) as any file on the disk may be: whatever its schema (views
// that never end among them), the read ends within its budget and gives folder texts only.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/scan_budget.h"
#include "platform/unique_fd.h"
#include "platform/wine_prefixes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zephion::platform::UniqueFd fd(::memfd_create("pga.db", MFD_CLOEXEC));
  if (!fd.valid()) std::abort();
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd.get(), data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  zephion::platform::ScanLimits limits;
  limits.database_steps = 200;  // 200,000 query steps
  limits.time = std::chrono::milliseconds(1000);
  zephion::platform::ScanBudget budget(limits);
  const std::string path = "/proc/self/fd/" + std::to_string(fd.get());
  auto folders = zephion::platform::lutris_database_folders(path, budget);
  if (folders.size() > zephion::platform::kMaxLauncherEntries) std::abort();
  for (const auto& folder : folders) {
    if (folder.empty()) std::abort();
  }
  return 0;
}
