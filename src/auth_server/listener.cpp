// start_auth_listener / cancel_auth_listener and the listener thread.

#include "auth_server/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "auth_server/callback_request.h"
#include "auth_server/callback_response.h"
#include "auth_server/cancel_flag.h"
#include "auth_server/unique_fd.h"
#include "host/command_api.h"

namespace zephion {
namespace auth {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

[[noreturn]] void throw_os_error() {
  throw std::runtime_error(std::system_category().message(errno));
}

struct Listener {
  UniqueFd socket;
  std::string expected_state;
  std::string site_url;
  milliseconds idle_limit;
  EventEmitter emit;
};

int poll_timeout(milliseconds wait) { return static_cast<int>(wait.count()); }

// Waits for the single connection. Empty when cancelled, idle too long or broken.
UniqueFd accept_one(const Listener& listener) {
  const auto started = Clock::now();
  while (!cancel_requested()) {
    const auto elapsed = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
    if (elapsed > listener.idle_limit) return {};
    const auto wait =
        std::min(kCancelCheckInterval, listener.idle_limit - elapsed + milliseconds(1));
    pollfd pfd{listener.socket.get(), POLLIN, 0};
    const int ready = ::poll(&pfd, 1, poll_timeout(wait));
    if (ready < 0 && errno != EINTR) return {};
    if (ready <= 0) continue;
    UniqueFd conn(::accept4(listener.socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (conn) return conn;
    // The peer may have gone before we took it; keep waiting for a real one.
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNABORTED && errno != EINTR) {
      return {};
    }
  }
  return {};
}

std::string receive_request(int fd) {
  pollfd pfd{fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&pfd, 1, poll_timeout(kRequestWait));
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return {};
  std::string buffer(kMaxRequestBytes, '\0');
  ssize_t got;
  do {
    got = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
  } while (got < 0 && errno == EINTR);
  buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return buffer;
}

void send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

// Ends our side first, then reads off what the client still sends (bounded), so
// closing does not turn into a reset that could discard the response.
void linger_close(UniqueFd conn) {
  ::shutdown(conn.get(), SHUT_WR);
  const auto deadline = Clock::now() + kLingerLimit;
  char scratch[4096];
  while (true) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    pollfd pfd{conn.get(), POLLIN, 0};
    const int ready = ::poll(&pfd, 1, poll_timeout(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    const ssize_t got = ::recv(conn.get(), scratch, sizeof scratch, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
  }
}

void serve(Listener listener) {
  UniqueFd conn = accept_one(listener);
  // One connection only: stop taking new ones at once.
  listener.socket.reset();
  if (!conn) return;

  const CallbackValues values = parse_callback_request(receive_request(conn.get()));
  const bool matched = state_matches(values, listener.expected_state);
  send_all(conn.get(), http_response(matched ? success_page(listener.site_url) : failure_page()));
  if (matched && listener.emit) {
    try {
      listener.emit("zephi_auth_callback", callback_payload(values));
    } catch (...) {
      // The page may be gone; the browser has its answer either way.
    }
  }
  linger_close(std::move(conn));
}

UniqueFd open_loopback_socket(int& port) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) throw_os_error();
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    throw_os_error();
  }
  if (::listen(fd.get(), kListenBacklog) != 0) throw_os_error();
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) != 0) throw_os_error();
  socklen_t len = sizeof addr;
  if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) throw_os_error();
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace
}  // namespace auth

int start_auth_listener(const std::string& expected_state, const HostSettings& settings,
                        EventEmitter emit, std::function<void()> on_finished) {
  auth::clear_cancel();
  int port = 0;
  auth::Listener listener{auth::open_loopback_socket(port), expected_state, settings.site_url,
                          settings.auth_idle_limit, std::move(emit)};
  // Not joined: a listener must never hold up process exit. on_finished tells the
  // owner when it is over.
  std::thread([listener = std::move(listener), on_finished = std::move(on_finished)]() mutable {
    try {
      auth::serve(std::move(listener));
    } catch (...) {
      // Nothing on this thread may take the process down.
    }
    if (on_finished) on_finished();
  }).detach();
  return port;
}

void cancel_auth_listener() { auth::request_cancel(); }

}  // namespace zephion
