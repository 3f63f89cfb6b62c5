/*
 * Names the running processes by walking the numeric folders of a proc tree. A Windows-looking
 * argv[0] wins; otherwise the name comes from the exe link, then comm, then argv[0] after all.
 * image_names reads the later sources only when argv[0] fails the same test choose_image_name
 * applies, so the two must change together. Processes can end during the walk, so a failed read
 * counts as an empty source.
 */
#include "platform/process_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include "platform/unique_fd.h"
#include "platform/utf8_text.h"
#include "platform/windows_path.h"

namespace zephion::platform {
namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

// argv[0] is only needed up to its NUL; a cap keeps a hostile command line cheap.
constexpr size_t kMaxArgv0Bytes = 64 * 1024;

bool ends_with_exe(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view ext = name.substr(name.size() - 4);
  // Setting bit 0x20 folds ASCII capitals: 'E' (0x45) becomes 'e' (0x65).
  return ext[0] == '.' && (ext[1] | 0x20) == 'e' && (ext[2] | 0x20) == 'x' &&
         (ext[3] | 0x20) == 'e';
}

// "C:/Games/run" passes by its drive and "./game.exe" by its ending, while "/usr/bin/vim" passes
// neither way.
bool looks_like_windows_path(std::string_view argv0) {
  if (argv0.find('\\') != std::string_view::npos) return true;
  if (argv0.size() >= 3 && ((argv0[0] | 0x20) >= 'a' && (argv0[0] | 0x20) <= 'z') &&
      argv0[1] == ':' && is_path_separator(argv0[2])) {
    return true;
  }
  return ends_with_exe(path_file_name(argv0));
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Failure and an empty file look alike: both return empty text. Files in proc report no useful
// size, so reading goes on until the end, the cap or the wanted NUL.
std::string read_small_file(int dir_fd, const std::string& rel, size_t cap, bool stop_at_nul) {
  UniqueFd fd(openat(dir_fd, rel.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return {};
  std::string out;
  std::array<char, 4096> buf{};
  while (out.size() < cap) {
    ssize_t n = ::read(fd.get(), buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::string_view chunk(buf.data(), static_cast<size_t>(n));
    if (stop_at_nul) {
      if (size_t nul = chunk.find('\0'); nul != std::string_view::npos) {
        out.append(chunk.substr(0, nul));
        return out.substr(0, cap);
      }
    }
    out.append(chunk);
  }
  // The cap is tested before each read, so the last chunk can overshoot: with a cap of 256, one
  // read may bring up to 4096 bytes.
  if (out.size() > cap) out.resize(cap);
  return out;
}

std::optional<std::string> read_link(int dir_fd, const std::string& rel) {
  std::array<char, 4096> buf{};
  ssize_t n = readlinkat(dir_fd, rel.c_str(), buf.data(), buf.size());
  // readlinkat writes no terminating NUL, so the length comes from its result. Kernel threads have
  // no exe target and end up here as nullopt.
  if (n <= 0) return std::nullopt;
  return std::string(buf.data(), static_cast<size_t>(n));
}

}  // namespace

std::string choose_image_name(std::string_view argv0, std::optional<std::string_view> exe_target,
                              std::string_view comm) {
  if (!argv0.empty() && looks_like_windows_path(argv0)) {
    std::string_view name = path_file_name(argv0);
    if (!name.empty()) return to_valid_utf8(name);
  }
  if (exe_target) {
    std::string_view exe = *exe_target;
    constexpr std::string_view kDeleted = " (deleted)";
    // Linux adds this suffix once the program file is unlinked: "/opt/tool (deleted)" becomes
    // "/opt/tool" and then "tool". The size test leaves at least one character.
    if (exe.size() > kDeleted.size() && exe.substr(exe.size() - kDeleted.size()) == kDeleted) {
      exe.remove_suffix(kDeleted.size());
    }
    size_t slash = exe.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? exe : exe.substr(slash + 1);
    if (!name.empty()) return to_valid_utf8(name);
  }
  if (!comm.empty()) return to_valid_utf8(comm);
  // Last resort, since a process can set its own argv[0] to anything.
  std::string_view name = path_file_name(argv0);
  if (!name.empty()) return to_valid_utf8(name);
  return std::string(kUnknownProcessName);
}

std::vector<std::string> ProcProcessProvider::image_names() {
  std::vector<std::string> names;
  UniqueDir dir(opendir(proc_root_.c_str()));
  if (!dir) return names;
  // The descriptor belongs to `dir` and is closed with it, so it must not be closed here.
  const int proc_fd = dirfd(dir.get());
  while (dirent* entry = readdir(dir.get())) {
    std::string_view pid(entry->d_name);
    // Process folders are named by number; entries such as "self" or "meminfo" are passed over.
    if (!all_digits(pid)) continue;
    std::string base(pid);
    std::string argv0 = read_small_file(proc_fd, base + "/cmdline", kMaxArgv0Bytes, true);
    std::optional<std::string> exe;
    std::string comm;
    // Under Wine argv[0] already names the image; only native processes need more.
    if (argv0.empty() || !looks_like_windows_path(argv0)) {
      exe = read_link(proc_fd, base + "/exe");
      if (!exe) {
        comm = read_small_file(proc_fd, base + "/comm", 256, false);
        while (!comm.empty() && comm.back() == '\n') comm.pop_back();
        // A process that ended between the listing and now has nothing left to show.
        if (comm.empty() && argv0.empty() && faccessat(proc_fd, base.c_str(), F_OK, 0) != 0) {
          continue;
        }
      }
    }
    // One entry per process, so a program running twice is listed twice.
    names.push_back(choose_image_name(argv0, exe, comm));
  }
  return names;
}

}  // namespace zephion::platform
