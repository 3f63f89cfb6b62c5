#include "platform/process_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <memory>

#include "platform/proc_files.h"
#include "platform/unique_dir.h"
#include "platform/unique_fd.h"

namespace zephion::platform {
namespace {

std::uint64_t ticks_per_second() {
  long hz = sysconf(_SC_CLK_TCK);
  return hz > 0 ? static_cast<std::uint64_t>(hz) : 100;
}

// Now in the clock of /proc/PID/stat's start time: ticks since boot.
std::uint64_t now_ticks() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  const std::uint64_t hz = ticks_per_second();
  return static_cast<std::uint64_t>(ts.tv_sec) * hz +
         static_cast<std::uint64_t>(ts.tv_nsec) * hz / 1'000'000'000;
}

}  // namespace

ProcessTable::ProcessTable(std::filesystem::path proc_root, std::chrono::seconds settle)
    : proc_root_(std::move(proc_root)),
      settle_ticks_(static_cast<std::uint64_t>(settle.count()) * ticks_per_second()) {}

void ProcessTable::classify(int proc_fd, std::string_view pid_text, ino_t inode, Known& known) {
  ++last_reads_;
  auto seen = proc::read_process(proc_fd, pid_text, /*with_stat=*/true);
  const std::uint64_t start = seen && seen->stat ? seen->stat->start_ticks : 0;
  const bool same_process = known.serial != 0 && start != 0 && start == known.start_ticks;
  known.inode = inode;
  known.start_ticks = start;
  if (!seen) {
    // A zombie stays one until it goes; a process that ended leaves with the next listing.
    known.live = false;
    known.settled = start != 0 || faccessat(proc_fd, std::string(pid_text).c_str(), F_OK, 0) == 0;
    known.name.clear();
    known.serial = next_serial_++;
    return;
  }
  if (!same_process || !known.live || known.name != seen->name) known.serial = next_serial_++;
  known.live = true;
  known.name = std::move(seen->name);
  // Without a start time (a folder that only looks like /proc) nothing is taken as settled.
  known.settled = start != 0 && !seen->wine_loader && now_ticks() >= start + settle_ticks_;
}

const std::vector<ProcessTable::Process>& ProcessTable::refresh() {
  ++generation_;
  last_reads_ = 0;
  processes_.clear();
  UniqueDir dir(opendir(proc_root_.c_str()));
  if (!dir) {
    known_.clear();
    return processes_;
  }
  const int proc_fd = dirfd(dir.get());
  while (dirent* entry = readdir(dir.get())) {
    std::string_view pid_text(entry->d_name);
    if (!proc::all_digits(pid_text)) continue;
    pid_t pid = 0;
    auto [end, ec] = std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid);
    if (ec != std::errc() || end != pid_text.data() + pid_text.size() || pid <= 0) continue;
    Known& known = known_[pid];
    // procfs gives each /proc/PID a fresh inode and drops it when the process is reaped, so
    // an unchanged inode is the same process, read for nothing.
    if (known.serial == 0 || known.inode != entry->d_ino || !known.settled) {
      classify(proc_fd, pid_text, entry->d_ino, known);
    }
    known.seen = generation_;
    if (known.live) processes_.push_back({pid, known.serial, known.name});
  }
  for (auto it = known_.begin(); it != known_.end();) {
    it = it->second.seen == generation_ ? std::next(it) : known_.erase(it);
  }
  return processes_;
}

bool ProcessTable::confirm(pid_t pid) {
  auto it = known_.find(pid);
  if (it == known_.end() || !it->second.live) return false;
  UniqueFd fd(open(proc_root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::string base = std::to_string(pid);
  bool alive = false;
  if (fd.valid()) {
    UniqueFd stat_fd(openat(fd.get(), (base + "/stat").c_str(), O_RDONLY | O_CLOEXEC));
    if (stat_fd.valid()) {
      char buf[4096];
      ssize_t n = ::read(stat_fd.get(), buf, sizeof buf);
      auto stat =
          n > 0 ? proc::parse_stat(std::string_view(buf, static_cast<size_t>(n))) : std::nullopt;
      alive = stat && !proc::is_zombie(*stat) &&
              (it->second.start_ticks == 0 || stat->start_ticks == it->second.start_ticks);
    } else {
      // A folder laid out like /proc may hold no stat: the process is there while its folder is.
      alive = it->second.start_ticks == 0 && faccessat(fd.get(), base.c_str(), F_OK, 0) == 0;
    }
  }
  // Kept, not erased, so the names of the last refresh stay valid; an unchanged inode keeps
  // a zombie out of later listings, a new one is read afresh.
  if (!alive) it->second.live = false;
  return alive;
}

}  // namespace zephion::platform
