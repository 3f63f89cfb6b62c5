#include "host/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zephion {

namespace {

using platform::UniqueFd;
using Clock = std::chrono::steady_clock;

constexpr const char* kLockName = "instance.lock";
constexpr const char* kSocketName = "instance.sock";
constexpr std::string_view kShowRequest = "show\n";
constexpr std::string_view kShownReply = "shown\n";
// A peer has this long to send its request once connected.
constexpr int kPeerRequestMs = 2000;

// The socket beside the lock when its path fits an address; otherwise a name in the
// abstract namespace made from the data directory's path. Both sides check the peer's user.
struct SocketAddress {
  sockaddr_un addr{};
  socklen_t length = 0;
  bool in_file_system = false;
};

SocketAddress socket_address(const std::filesystem::path& data_dir) {
  SocketAddress a;
  a.addr.sun_family = AF_UNIX;
  const std::string file = (data_dir / kSocketName).string();
  if (file.size() < sizeof(a.addr.sun_path)) {
    std::memcpy(a.addr.sun_path, file.c_str(), file.size() + 1);
    a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + file.size() + 1);
    a.in_file_system = true;
    return a;
  }
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a: the same name in every launch
  for (unsigned char c : data_dir.string()) hash = (hash ^ c) * 1099511628211ull;
  char name[64];
  const int n = std::snprintf(name, sizeof name, "zephion-instance-%016llx",
                              static_cast<unsigned long long>(hash));
  std::memcpy(a.addr.sun_path + 1, name, static_cast<std::size_t>(n));
  a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return a;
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

SingleInstance::SingleInstance(const std::filesystem::path& data_dir)
    : data_dir_(std::filesystem::weakly_canonical(data_dir)) {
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
    const SocketAddress a = socket_address(data_dir_);
    if (a.in_file_system) ::unlink(a.addr.sun_path);
  }
}

bool SingleInstance::serve(std::function<void()> on_show) {
  if (!primary_ || server_.joinable()) return false;
  const SocketAddress a = socket_address(data_dir_);
  // We hold the lock, so a socket file left here is from an instance that has ended.
  if (a.in_file_system) ::unlink(a.addr.sun_path);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return false;
  const mode_t old_mask = ::umask(0077);  // the socket file is for this user alone
  const int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&a.addr), a.length);
  ::umask(old_mask);
  if (bound < 0 || ::listen(fd.get(), 8) < 0) return false;
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) < 0) return false;
  stop_read_.reset(pipe_fds[0]);
  stop_write_.reset(pipe_fds[1]);
  listen_ = std::move(fd);
  server_ = std::thread([this, on_show = std::move(on_show)] { serve_loop(on_show); });
  return true;
}

void SingleInstance::serve_loop(std::function<void()> on_show) {
  for (;;) {
    pollfd fds[2] = {{listen_.get(), POLLIN, 0}, {stop_read_.get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    UniqueFd peer(::accept4(listen_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!peer || !peer_is_this_user(peer.get())) continue;
    // One peer at a time is enough: each sends a few bytes and waits for one line.
    if (!read_exactly(peer.get(), kShowRequest,
                      Clock::now() + std::chrono::milliseconds(kPeerRequestMs))) {
      continue;
    }
    on_show();
    send_all(peer.get(), kShownReply);
  }
}

bool SingleInstance::ask_to_show(std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  const SocketAddress a = socket_address(data_dir_);
  // The running instance may still be opening its socket: try again until the deadline.
  while (Clock::now() < deadline) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return false;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&a.addr), a.length) == 0) {
      return peer_is_this_user(fd.get()) && send_all(fd.get(), kShowRequest) &&
             read_exactly(fd.get(), kShownReply, deadline);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace zephion
