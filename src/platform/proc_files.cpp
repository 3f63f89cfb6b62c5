#include "platform/proc_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>

#include "platform/process_list.h"
#include "platform/unique_fd.h"
#include "platform/windows_path.h"

namespace zephion::platform::proc {
namespace {

// argv[0] is only needed up to its NUL; a cap keeps a hostile command line cheap.
constexpr size_t kMaxArgv0Bytes = 64 * 1024;
// stat is one line; a comm of 15 bytes and 50 numbers fit well inside this.
constexpr size_t kMaxStatBytes = 4096;

bool ends_with_exe(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view ext = name.substr(name.size() - 4);
  return ext[0] == '.' && (ext[1] | 0x20) == 'e' && (ext[2] | 0x20) == 'x' &&
         (ext[3] | 0x20) == 'e';
}

// Wine's loaders start a Windows program and then write its path over argv[0] in place,
// without an exec: until then the process looks native.
bool is_wine_loader(std::string_view exe_target) {
  std::string_view name = exe_target.substr(exe_target.find_last_of('/') + 1);
  return name == "wine" || name == "wine64" || name == "wine-preloader" ||
         name == "wine64-preloader";
}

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
  if (out.size() > cap) out.resize(cap);
  return out;
}

std::optional<std::string> read_link(int dir_fd, const std::string& rel) {
  std::array<char, 4096> buf{};
  ssize_t n = readlinkat(dir_fd, rel.c_str(), buf.data(), buf.size());
  if (n <= 0) return std::nullopt;
  return std::string(buf.data(), static_cast<size_t>(n));
}

template <typename Number>
bool parse_number(std::string_view text, Number& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<Stat> parse_stat(std::string_view text) {
  // "PID (COMM) STATE PPID ...": the name may hold spaces and ')', so it ends at the last ')'.
  size_t open = text.find('(');
  size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return std::nullopt;
  }
  Stat stat;
  stat.comm = std::string(text.substr(open + 1, close - open - 1));
  std::string_view rest = text.substr(close + 1);
  // Fields after the name, counted from 3 (state) as proc(5) numbers them.
  int field = 3;
  bool have_threads = false, have_start = false;
  while (!rest.empty() && field <= 22) {
    size_t begin = rest.find_first_not_of(" \n");
    if (begin == std::string_view::npos) break;
    rest.remove_prefix(begin);
    size_t end = rest.find_first_of(" \n");
    std::string_view token = rest.substr(0, end);
    if (field == 3) {
      if (token.size() != 1) return std::nullopt;
      stat.state = token[0];
    } else if (field == 20) {
      have_threads = parse_number(token, stat.threads);
    } else if (field == 22) {
      have_start = parse_number(token, stat.start_ticks);
    }
    rest.remove_prefix(token.size());
    ++field;
  }
  if (stat.state == '?' || !have_threads || !have_start) return std::nullopt;
  return stat;
}

bool is_zombie(const Stat& stat) {
  return (stat.state == 'Z' || stat.state == 'X') && stat.threads <= 1;
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool looks_like_windows_path(std::string_view argv0) {
  if (argv0.find('\\') != std::string_view::npos) return true;
  if (argv0.size() >= 3 && ((argv0[0] | 0x20) >= 'a' && (argv0[0] | 0x20) <= 'z') &&
      argv0[1] == ':' && is_path_separator(argv0[2])) {
    return true;
  }
  return ends_with_exe(path_file_name(argv0));
}

std::optional<Sighting> read_process(int proc_fd, std::string_view pid, bool with_stat) {
  const std::string base(pid);
  Sighting seen;
  auto read_stat = [&] {
    seen.stat = parse_stat(read_small_file(proc_fd, base + "/stat", kMaxStatBytes, false));
  };
  if (with_stat) {
    read_stat();
    if (seen.stat && is_zombie(*seen.stat)) return std::nullopt;
  }
  std::string argv0 = read_small_file(proc_fd, base + "/cmdline", kMaxArgv0Bytes, true);
  // Under Wine argv[0] already names the image; only native processes need more.
  if (!argv0.empty() && looks_like_windows_path(argv0)) {
    seen.name = choose_image_name(argv0, std::nullopt, {});
    return seen;
  }
  std::optional<std::string> exe = read_link(proc_fd, base + "/exe");
  std::string comm;
  if (exe) {
    seen.wine_loader = is_wine_loader(*exe);
  } else {
    // No executable: a kernel thread, another user's process, a zombie, or one that ended.
    if (!seen.stat) read_stat();
    if (seen.stat) {
      if (is_zombie(*seen.stat)) return std::nullopt;
      comm = seen.stat->comm;
    } else {
      comm = read_small_file(proc_fd, base + "/comm", 256, false);
      while (!comm.empty() && comm.back() == '\n') comm.pop_back();
      // A process that ended between the listing and now has nothing left to show.
      if (comm.empty() && argv0.empty() && faccessat(proc_fd, base.c_str(), F_OK, 0) != 0) {
        return std::nullopt;
      }
    }
  }
  seen.name = choose_image_name(argv0, exe, comm);
  return seen;
}

}  // namespace zephion::platform::proc
