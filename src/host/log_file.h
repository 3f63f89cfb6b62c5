#pragma once
// The program's log: one text file under the user's state folder, capped in size (the full
// file moves to zephion.log.1 and a new one starts), shared by the host and the page.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

namespace zephion {

enum class LogLevel { Debug, Info, Warn, Error };

// "debug", "info", "warn"/"warning", "error" in any case; anything else reads as Info.
LogLevel log_level_named(std::string_view name);

class LogFile {
 public:
  static constexpr std::uintmax_t kDefaultMaxBytes = 1024 * 1024;

  // Lines below `threshold` are dropped. A file that cannot be opened makes every write a
  // no-op: logging never stops the program.
  LogFile(std::filesystem::path file, LogLevel threshold,
          std::uintmax_t max_bytes = kDefaultMaxBytes);

  // One line "<UTC time> <LEVEL> [<source>] <message>"; control characters in the message
  // are shown escaped, so one call is always one line. Any thread.
  void write(LogLevel level, std::string_view source, std::string_view message);

  const std::filesystem::path& file() const { return file_; }
  bool wants(LogLevel level) const { return level >= threshold_; }

 private:
  void open_locked();
  void rotate_locked();

  std::filesystem::path file_;
  LogLevel threshold_;
  std::uintmax_t max_bytes_;
  std::mutex mutex_;
  std::ofstream out_;
  std::uintmax_t size_ = 0;
};

}  // namespace zephion
