#include "host/log_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace zephion {

namespace {

// A page line is a sentence or two; anything longer is cut here.
constexpr std::size_t kMaxMessageBytes = 4096;

const char* level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "DEBUG";
    case LogLevel::Info:
      return "INFO";
    case LogLevel::Warn:
      return "WARN";
    case LogLevel::Error:
      return "ERROR";
  }
  return "INFO";
}

std::string utc_now() {
  const auto now = std::chrono::system_clock::now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  std::array<char, 64> buf{};
  std::snprintf(buf.data(), buf.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf.data();
}

void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (u < 0x20 || u == 0x7f) {
      std::array<char, 8> hex{};
      std::snprintf(hex.data(), hex.size(), "\\x%02x", u);
      out += hex.data();
    } else {
      out += c;
    }
  }
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    if (std::tolower(x) != b[i]) return false;
  }
  return true;
}

}  // namespace

LogLevel log_level_named(std::string_view name) {
  if (equals_ignoring_case(name, "debug")) return LogLevel::Debug;
  if (equals_ignoring_case(name, "warn") || equals_ignoring_case(name, "warning")) {
    return LogLevel::Warn;
  }
  if (equals_ignoring_case(name, "error")) return LogLevel::Error;
  return LogLevel::Info;
}

LogFile::LogFile(std::filesystem::path file, LogLevel threshold, std::uintmax_t max_bytes)
    : file_(std::move(file)), threshold_(threshold), max_bytes_(max_bytes) {
  std::lock_guard lock(mutex_);
  open_locked();
}

void LogFile::open_locked() {
  if (file_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  out_.open(file_, std::ios::binary | std::ios::app);
  const auto size = std::filesystem::file_size(file_, ec);
  size_ = ec ? 0 : size;
}

void LogFile::rotate_locked() {
  out_.close();
  std::error_code ec;
  auto old = file_;
  old += ".1";
  std::filesystem::rename(file_, old, ec);
  if (ec) std::filesystem::remove(file_, ec);
  open_locked();
}

void LogFile::write(LogLevel level, std::string_view source, std::string_view message) {
  if (!wants(level)) return;
  std::string line = utc_now();
  line += ' ';
  line += level_name(level);
  line += " [";
  append_escaped(line, source.substr(0, 64));
  line += "] ";
  std::size_t keep = std::min(message.size(), kMaxMessageBytes);
  // Cut before a character, never inside one.
  while (keep < message.size() && keep > 0 &&
         (static_cast<unsigned char>(message[keep]) & 0xC0) == 0x80) {
    --keep;
  }
  append_escaped(line, message.substr(0, keep));
  if (message.size() > kMaxMessageBytes) line += " ...";
  line += '\n';
  std::lock_guard lock(mutex_);
  if (!out_.is_open()) return;
  if (size_ > 0 && size_ + line.size() > max_bytes_) rotate_locked();
  if (!out_.is_open()) return;
  out_ << line;
  out_.flush();
  size_ += line.size();
}

}  // namespace zephion
