#include "platform/process_list.h"

#include <dirent.h>

#include <memory>

#include "platform/proc_files.h"
#include "platform/unique_dir.h"
#include "platform/utf8_text.h"
#include "platform/windows_path.h"

namespace zephion::platform {

std::string choose_image_name(std::string_view argv0, std::optional<std::string_view> exe_target,
                              std::string_view comm) {
  if (!argv0.empty() && proc::looks_like_windows_path(argv0)) {
    std::string_view name = path_file_name(argv0);
    if (!name.empty()) return to_valid_utf8(name);
  }
  if (exe_target) {
    std::string_view exe = *exe_target;
    constexpr std::string_view kDeleted = " (deleted)";
    if (exe.size() > kDeleted.size() && exe.substr(exe.size() - kDeleted.size()) == kDeleted) {
      exe.remove_suffix(kDeleted.size());
    }
    size_t slash = exe.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? exe : exe.substr(slash + 1);
    if (!name.empty()) return to_valid_utf8(name);
  }
  if (!comm.empty()) return to_valid_utf8(comm);
  std::string_view name = path_file_name(argv0);
  if (!name.empty()) return to_valid_utf8(name);
  return std::string(kUnknownProcessName);
}

std::vector<std::string> ProcProcessProvider::image_names() {
  std::vector<std::string> names;
  UniqueDir dir(opendir(proc_root_.c_str()));
  if (!dir) return names;
  const int proc_fd = dirfd(dir.get());
  while (dirent* entry = readdir(dir.get())) {
    std::string_view pid(entry->d_name);
    if (!proc::all_digits(pid)) continue;
    if (auto seen = proc::read_process(proc_fd, pid, /*with_stat=*/false)) {
      names.push_back(std::move(seen->name));
    }
  }
  return names;
}

}  // namespace zephion::platform
