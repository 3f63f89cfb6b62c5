#pragma once
// What one process shows under a folder laid out like /proc, read with as few calls as the
// answer needs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zephion::platform::proc {

// The fields of /proc/PID/stat this program uses.
struct Stat {
  char state = '?';
  std::string comm;
  long threads = 0;
  std::uint64_t start_ticks = 0;  // clock ticks after boot
};

std::optional<Stat> parse_stat(std::string_view text);

// A zombie has ended and waits for its parent; a thread-group leader that ended while its
// other threads run shows "Z" too, but its process is alive.
bool is_zombie(const Stat& stat);

bool all_digits(std::string_view text);

// Whether argv[0] names a Windows image (Wine and Proton put the Windows path there).
bool looks_like_windows_path(std::string_view argv0);

// One process as seen now.
struct Sighting {
  std::string name;          // the image name (choose_image_name)
  std::optional<Stat> stat;  // read when asked for, or when the name needed it
  bool wine_loader = false;  // a Wine loader whose argv[0] does not name its image yet
};

// Nothing when the process has ended or is a zombie. `with_stat` reads its stat first
// (start time and state), otherwise only when the executable cannot be read.
std::optional<Sighting> read_process(int proc_fd, std::string_view pid, bool with_stat);

}  // namespace zephion::platform::proc
