#include "host/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zephion {

namespace {

using platform::UniqueFd;
using Clock = std::chrono::steady_clock;

constexpr const char* kLockName = "instance.lock";
constexpr const char* kSocketName = "instance.sock";
// "show\n", or "show <activation token>\n" from a launch the desktop gave a token.
constexpr std::string_view kShowRequest = "show\n";
constexpr std::size_t kMaxToken = 256;
constexpr std::size_t kMaxRequest = 5 + kMaxToken + 1;
constexpr std::string_view kShownReply = "shown\n";
// Each peer has this long to send its request once connected; peers are served side by side,
// so idle ones hold back no one.
constexpr int kPeerRequestMs = 500;
constexpr std::size_t kMaxPeers = 64;

// A folder only this user can enter: ours, a real folder (not a link), mode 0700.
bool private_folder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

std::uint64_t path_hash(const std::string& text) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a: the same name in every launch
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// The socket lives in a private folder: $XDG_RUNTIME_DIR/zephion/ (named after the data
// directory) when there is one, else beside the lock in the data directory. Never in the
// abstract namespace, where any user could take the name first.
std::optional<sockaddr_un> socket_address(const std::filesystem::path& data_dir,
                                          const std::optional<std::filesystem::path>& runtime_dir,
                                          bool create) {
  std::string file;
  if (runtime_dir && runtime_dir->is_absolute() && private_folder(runtime_dir->string())) {
    const std::string folder = (*runtime_dir / "zephion").string();
    if (create) ::mkdir(folder.c_str(), 0700);
    if (private_folder(folder)) {
      char name[48];
      std::snprintf(name, sizeof name, "/instance-%016llx.sock",
                    static_cast<unsigned long long>(path_hash(data_dir.string())));
      file = folder + name;
    }
  }
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (file.empty() || file.size() >= sizeof(addr.sun_path))
    file = (data_dir / kSocketName).string();
  if (file.size() >= sizeof(addr.sun_path)) return std::nullopt;
  std::memcpy(addr.sun_path, file.c_str(), file.size() + 1);
  return addr;
}

bool peer_is_this_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

// Reads until `expected` has arrived, anything else or the deadline. True on a match.
bool read_exactly(int fd, std::string_view expected, Clock::time_point deadline) {
  std::string got;
  while (got.size() < expected.size()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char buf[16];
    const ssize_t n = ::recv(fd, buf, std::min(sizeof buf, expected.size() - got.size()), 0);
    if (n <= 0) return false;
    got.append(buf, static_cast<std::size_t>(n));
    if (expected.substr(0, got.size()) != got) return false;
  }
  return true;
}

bool send_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& data_dir,
                               std::optional<std::filesystem::path> runtime_dir)
    : data_dir_(std::filesystem::weakly_canonical(data_dir)), runtime_dir_(std::move(runtime_dir)) {
  const std::string lock_path = (data_dir_ / kLockName).string();
  // Close-on-exec: the engine's helper processes must not keep the lock after we are gone.
  lock_.reset(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!lock_) {
    throw std::runtime_error("cannot open " + lock_path + ": " + std::strerror(errno));
  }
  int r;
  do {
    r = ::flock(lock_.get(), LOCK_EX | LOCK_NB);
  } while (r < 0 && errno == EINTR);
  primary_ = r == 0;
}

SingleInstance::~SingleInstance() {
  if (server_.joinable()) {
    const char stop = 'x';
    [[maybe_unused]] ssize_t n = ::write(stop_write_.get(), &stop, 1);
    server_.join();
  }
  if (listen_) {
    if (auto a = socket_address(data_dir_, runtime_dir_, false)) ::unlink(a->sun_path);
  }
}

namespace {

bool token_text(std::string_view token) {
  if (token.empty() || token.size() > kMaxToken) return false;
  return std::all_of(token.begin(), token.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// A request's first bytes, before its line ends.
bool could_be_request(std::string_view got) {
  const std::string_view word = "show";
  if (got.size() <= word.size()) return word.substr(0, got.size()) == got;
  return got.substr(0, word.size()) == word && got[word.size()] == ' ';
}

// The token of a whole request line, or nothing when the line is no request.
std::optional<std::string> requested_token(std::string_view line) {
  if (line == kShowRequest) return std::string();
  constexpr std::string_view prefix = "show ";
  if (line.size() < prefix.size() + 2 || line.substr(0, prefix.size()) != prefix ||
      line.back() != '\n') {
    return std::nullopt;
  }
  const auto token = line.substr(prefix.size(), line.size() - prefix.size() - 1);
  if (!token_text(token)) return std::nullopt;
  return std::string(token);
}

}  // namespace

bool SingleInstance::serve(std::function<void(const std::string&)> on_show) {
  if (!primary_ || server_.joinable()) return false;
  const auto a = socket_address(data_dir_, runtime_dir_, true);
  if (!a) return false;
  // We hold the lock, so a socket file left here is from an instance that has ended.
  ::unlink(a->sun_path);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return false;
  const mode_t old_mask = ::umask(0077);  // the socket file is for this user alone
  const int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*a), sizeof *a);
  ::umask(old_mask);
  if (bound < 0 || ::listen(fd.get(), 64) < 0) return false;
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) < 0) return false;
  stop_read_.reset(pipe_fds[0]);
  stop_write_.reset(pipe_fds[1]);
  listen_ = std::move(fd);
  server_ = std::thread([this, on_show = std::move(on_show)] { serve_loop(on_show); });
  return true;
}

void SingleInstance::serve_loop(std::function<void(const std::string&)> on_show) {
  struct Peer {
    UniqueFd fd;
    Clock::time_point deadline;
    std::string got;
  };
  std::vector<Peer> peers;
  for (;;) {
    std::vector<pollfd> fds{{listen_.get(), POLLIN, 0}, {stop_read_.get(), POLLIN, 0}};
    auto now = Clock::now();
    int wait = -1;
    for (const auto& p : peers) {
      fds.push_back({p.fd.get(), POLLIN, 0});
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(p.deadline - now);
      const int left = std::max(0, static_cast<int>(ms.count()) + 1);
      wait = wait < 0 ? left : std::min(wait, left);
    }
    if (::poll(fds.data(), fds.size(), wait) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    now = Clock::now();
    std::vector<Peer> still;
    for (std::size_t i = 0; i < peers.size(); ++i) {
      Peer& p = peers[i];
      bool keep = now < p.deadline;
      if (keep && fds[i + 2].revents) {
        char buf[kMaxRequest];
        const ssize_t n = ::recv(p.fd.get(), buf, kMaxRequest - p.got.size(), 0);
        if (n <= 0) {
          keep = false;
        } else {
          p.got.append(buf, static_cast<std::size_t>(n));
          const auto end = p.got.find('\n');
          if (end != std::string::npos) {
            // One line, and nothing after it: anything else is no request of ours.
            auto token = end + 1 == p.got.size() ? requested_token(p.got) : std::nullopt;
            if (token) {
              on_show(*token);
              send_all(p.fd.get(), kShownReply);
            }
            keep = false;
          } else if (p.got.size() >= kMaxRequest || !could_be_request(p.got)) {
            keep = false;
          }
        }
      }
      if (keep) still.push_back(std::move(p));
    }
    peers = std::move(still);
    if (fds[0].revents & POLLIN) {
      // Everyone waiting is taken; past the cap the oldest idle peer makes room.
      while (true) {
        UniqueFd peer(::accept4(listen_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!peer) break;
        if (!peer_is_this_user(peer.get())) continue;
        if (peers.size() >= kMaxPeers) peers.erase(peers.begin());
        peers.push_back({std::move(peer), now + std::chrono::milliseconds(kPeerRequestMs), {}});
      }
    }
  }
}

bool SingleInstance::ask_to_show(std::chrono::milliseconds timeout,
                                 const std::string& activation_token) const {
  const auto deadline = Clock::now() + timeout;
  const std::string request =
      token_text(activation_token) ? "show " + activation_token + "\n" : std::string(kShowRequest);
  // Where this launch would listen, then beside the lock: the first instance may have been
  // started without the runtime folder.
  std::vector<sockaddr_un> places;
  if (auto a = socket_address(data_dir_, runtime_dir_, false)) places.push_back(*a);
  if (auto b = socket_address(data_dir_, std::nullopt, false);
      b && (places.empty() || std::strcmp(b->sun_path, places[0].sun_path) != 0)) {
    places.push_back(*b);
  }
  if (places.empty()) return false;
  // The running instance may still be opening its socket: try again until the deadline.
  while (Clock::now() < deadline) {
    for (const auto& a : places) {
      UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
      if (!fd) return false;
      if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
        return peer_is_this_user(fd.get()) && send_all(fd.get(), request) &&
               read_exactly(fd.get(), kShownReply, deadline);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace zephion
