/*
 * Connects to a loopback port, writes a request and reads until the peer closes, with one time
 * limit over the whole read. A refused connection, a reset or a timeout comes back as an empty
 * value for the test to check; only failing to create a socket throws.
 */
#include "loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <stdexcept>

namespace zephion::testing {

auth::UniqueFd connect_loopback(int port) {
  auth::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    return {};
  }
  return fd;
}

void send_bytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes writing to a closed peer return an error where SIGPIPE would end the test
    // process. The loop then stops and leaves the verdict to the read.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

std::optional<std::string> read_to_end(int fd, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  std::string out;
  char buf[4096];
  while (true) {
    // Worked out again each round, so a peer that trickles bytes cannot stretch the limit.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd pfd{fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    const ssize_t got = ::recv(fd, buf, sizeof buf, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return out;
    out.append(buf, static_cast<size_t>(got));
  }
}

std::optional<std::string> exchange(int port, std::string_view request) {
  auto fd = connect_loopback(port);
  if (!fd) return std::nullopt;
  send_bytes(fd.get(), request);
  return read_to_end(fd.get());
}

}  // namespace zephion::testing
