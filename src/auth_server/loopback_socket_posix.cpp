/*
 * Carries out the listener's socket operations with POSIX calls. The listener thread opens one
 * non-blocking loopback socket, polls it together with the connections it has accepted, and then
 * reads, answers and half-closes each of them. Failures while opening throw with the system's
 * text. Later ones come back as a result, an empty value or an early return, so the calling loop
 * decides whether to go on.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "auth_server/loopback_socket.h"

namespace zephion::auth {
namespace {

[[noreturn]] void throw_os_error() {
  // The text is built from errno before unwinding destroys the caller's Socket, whose close could
  // overwrite errno.
  throw std::runtime_error(std::system_category().message(errno));
}

int fd_of(const Socket& s) { return static_cast<int>(s.get()); }

}  // namespace

void Socket::reset(std::intptr_t handle) {
  // With the default argument the handle ends up as kInvalid, so the destructor does not close the
  // same descriptor twice.
  if (handle_ != kInvalid) ::close(static_cast<int>(handle_));
  handle_ = handle;
}

Socket open_loopback_listener(int backlog, int& port) {
  Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s) throw_os_error();
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd_of(s), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    throw_os_error();
  }
  if (::listen(fd_of(s), backlog) != 0) throw_os_error();
  // Non-blocking, so that when a peer vanishes between poll and accept, accept fails with EAGAIN
  // instead of hanging the listener thread.
  const int flags = ::fcntl(fd_of(s), F_GETFL);
  if (flags < 0 || ::fcntl(fd_of(s), F_SETFL, flags | O_NONBLOCK) != 0) throw_os_error();
  socklen_t len = sizeof addr;
  // Binding to port 0 let the system choose, so the real port has to be read back, in network byte
  // order.
  if (::getsockname(fd_of(s), reinterpret_cast<sockaddr*>(&addr), &len) != 0) throw_os_error();
  port = ntohs(addr.sin_port);
  return s;
}

WaitResult wait_readable(const Socket& socket, std::chrono::milliseconds limit) {
  pollfd pfd{fd_of(socket), POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&pfd, 1, static_cast<int>(limit.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return WaitResult::kFailed;
  return ready == 0 ? WaitResult::kTimedOut : WaitResult::kReady;
}

WaitResult wait_any_readable(const std::vector<const Socket*>& sockets,
                             std::chrono::milliseconds limit, std::vector<bool>& ready) {
  std::vector<pollfd> fds;
  for (const Socket* s : sockets) fds.push_back({fd_of(*s), POLLIN, 0});
  int count;
  do {
    count = ::poll(fds.data(), fds.size(), static_cast<int>(limit.count()));
  } while (count < 0 && errno == EINTR);
  ready.assign(sockets.size(), false);
  if (count < 0) return WaitResult::kFailed;
  // poll also reports hang-ups and errors that were not asked for. Counting them as ready lets the
  // caller's next receive come back empty and end that connection.
  for (std::size_t i = 0; i < fds.size(); ++i) ready[i] = fds[i].revents != 0;
  return count == 0 ? WaitResult::kTimedOut : WaitResult::kReady;
}

Socket accept_connection(const Socket& listener, bool& retry) {
  Socket conn(::accept4(fd_of(listener), nullptr, nullptr, SOCK_CLOEXEC));
  // errno means something only after a failed accept, hence the check of conn first.
  retry =
      !conn && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED || errno == EINTR);
  return conn;
}

std::string receive_available(const Socket& socket, std::size_t max) {
  std::string buffer(max, '\0');
  ssize_t got;
  do {
    // The connection itself is blocking; MSG_DONTWAIT makes just this read return at once when
    // nothing has arrived.
    got = ::recv(fd_of(socket), buffer.data(), buffer.size(), MSG_DONTWAIT);
  } while (got < 0 && errno == EINTR);
  buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return buffer;
}

void send_all(const Socket& socket, std::string_view bytes) {
  while (!bytes.empty()) {
    // Without MSG_NOSIGNAL, writing to a connection the browser has closed would raise SIGPIPE,
    // which by default ends the process.
    const ssize_t sent = ::send(fd_of(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

void shutdown_sending(const Socket& socket) { ::shutdown(fd_of(socket), SHUT_WR); }

}  // namespace zephion::auth
