/*
 * Finds a connection's descriptor by its two endpoints and tests whether the other end has gone.
 * Each open socket's addresses are turned into text and compared with the wanted pair; the
 * descriptor found can then be passed to peerClosed repeatedly.
 */
#include "peer_socket.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace zephion::service {
namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// "127.0.0.1", 8090 -> a comparable sockaddr text; empty for anything not IPv4 or IPv6.
std::string endpointText(const sockaddr_storage& a) {
  char buf[INET6_ADDRSTRLEN] = {};
  int port = 0;
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    inet_ntop(AF_INET, &v4.sin_addr, buf, sizeof buf);
    port = ntohs(v4.sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
    inet_ntop(AF_INET6, &v6.sin6_addr, buf, sizeof buf);
    port = ntohs(v6.sin6_port);
  } else {
    return {};
  }
  return std::string(buf) + "|" + std::to_string(port);
}

// A socket without a peer, such as a listening one, gives an empty string, which never equals a
// wanted text because that contains "|".
std::string endpointOf(int fd, bool peer) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  const int rc = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len)
                      : getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return rc == 0 ? endpointText(a) : std::string();
}

}  // namespace

std::optional<int> findConnectionSocket(const std::string& localAddr, int localPort,
                                        const std::string& remoteAddr, int remotePort) {
  if (localPort <= 0 || remotePort <= 0) return std::nullopt;
  const std::string local = localAddr + "|" + std::to_string(localPort);
  const std::string remote = remoteAddr + "|" + std::to_string(remotePort);
  std::unique_ptr<DIR, DirCloser> dir(opendir("/proc/self/fd"));
  if (!dir) return std::nullopt;
  while (const dirent* e = readdir(dir.get())) {
    char* end = nullptr;
    const long fd = std::strtol(e->d_name, &end, 10);
    // Skips "." and "..", which are not numbers.
    if (end == e->d_name || *end != '\0') continue;
    struct stat st {};
    if (fstat(static_cast<int>(fd), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    // A TCP four-tuple names one open connection, so at most one descriptor matches.
    if (endpointOf(static_cast<int>(fd), true) == remote &&
        endpointOf(static_cast<int>(fd), false) == local) {
      return static_cast<int>(fd);
    }
  }
  return std::nullopt;
}

bool peerClosed(int fd) {
  pollfd p{fd, static_cast<short>(POLLIN | POLLRDHUP), 0};
  // The zero timeout makes this a pure check; a failed poll reads as still open.
  if (poll(&p, 1, 0) <= 0) return false;
  // A peer that has shut down only its sending side counts as closed as well.
  if (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return true;
  // MSG_PEEK leaves waiting bytes for the HTTP library. Pending data or a recv error gives a
  // nonzero result, so neither counts as closed.
  if (p.revents & POLLIN) {
    char c = 0;
    // Zero bytes on a readable socket is the peer's orderly close.
    return recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  }
  return false;
}

}  // namespace zephion::service
