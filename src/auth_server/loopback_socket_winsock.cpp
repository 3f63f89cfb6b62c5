/*
 * Carries out the same socket operations over Winsock. Opening a listener first makes sure Winsock
 * is started, and the socket it returns is then polled, accepted on, read and answered by the
 * listener thread. Winsock reports errors through WSAGetLastError instead of errno, and its
 * unsigned SOCKET handles are converted to and from the signed handle that Socket stores.
 */
#include <winsock2.h>
//
#include <ws2tcpip.h>

#include <stdexcept>
#include <string>

#include "auth_server/loopback_socket.h"

namespace zephion::auth {
namespace {

// Winsock must be started once per process before the first socket.
class WinsockSession {
 public:
  WinsockSession() { ok_ = WSAStartup(MAKEWORD(2, 2), &data_) == 0; }
  // WSACleanup must pair with a successful WSAStartup, so a failed start is not cleaned up.
  ~WinsockSession() {
    if (ok_) WSACleanup();
  }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  bool ok() const { return ok_; }

 private:
  WSADATA data_{};
  bool ok_ = false;
};

void ensure_winsock() {
  // A function-local static is initialised once even if several threads arrive together. A failed
  // start is remembered too: each later call throws again without another attempt.
  static const WinsockSession session;
  if (!session.ok()) throw std::runtime_error("Winsock could not be started");
}

[[noreturn]] void throw_socket_error() {
  // The code is taken first because later system calls may replace the thread's last error.
  const int code = WSAGetLastError();
  char text[256] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
  std::string message(text);
  // System messages usually end in a line break: "Text\r\n" loses the \n, then the \r, and "Text"
  // is left. If no text was found for code 12345, the exception says "socket error 12345".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  throw std::runtime_error(message.empty() ? "socket error " + std::to_string(code) : message);
}

SOCKET sock_of(const Socket& s) { return static_cast<SOCKET>(s.get()); }

// Translates Winsock's own failure value into an empty Socket, so callers can test the result with
// operator bool.
Socket adopt(SOCKET s) {
  return s == INVALID_SOCKET ? Socket() : Socket(static_cast<std::intptr_t>(s));
}

}  // namespace

void Socket::reset(std::intptr_t handle) {
  // Winsock handles need closesocket; the old one is closed before the new one is stored.
  if (handle_ != kInvalid) ::closesocket(static_cast<SOCKET>(handle_));
  handle_ = handle;
}

Socket open_loopback_listener(int backlog, int& port) {
  ensure_winsock();
  // The no-inherit flag keeps child processes from receiving the listening handle, which would
  // hold the port open after this process closes it.
  Socket s = adopt(
      ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT));
  if (!s) throw_socket_error();
  // Nobody else may bind the same port while we listen.
  BOOL exclusive = TRUE;
  ::setsockopt(sock_of(s), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(sock_of(s), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    throw_socket_error();
  }
  if (::listen(sock_of(s), backlog) != 0) throw_socket_error();
  // Readiness can be out of date by the time accept runs; in non-blocking mode that gives
  // WSAEWOULDBLOCK, which accept_connection reports as a retry.
  u_long non_blocking = 1;
  if (::ioctlsocket(sock_of(s), FIONBIO, &non_blocking) != 0) throw_socket_error();
  int len = sizeof addr;
  // The bind asked for port 0, so only the bound address tells which port the system picked.
  if (::getsockname(sock_of(s), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw_socket_error();
  }
  port = ntohs(addr.sin_port);
  return s;
}

WaitResult wait_readable(const Socket& socket, std::chrono::milliseconds limit) {
  WSAPOLLFD pfd{};
  pfd.fd = sock_of(socket);
  pfd.events = POLLRDNORM;
  const int ready = ::WSAPoll(&pfd, 1, static_cast<INT>(limit.count()));
  if (ready == SOCKET_ERROR) return WaitResult::kFailed;
  return ready == 0 ? WaitResult::kTimedOut : WaitResult::kReady;
}

WaitResult wait_any_readable(const std::vector<const Socket*>& sockets,
                             std::chrono::milliseconds limit, std::vector<bool>& ready) {
  std::vector<WSAPOLLFD> fds(sockets.size());
  for (std::size_t i = 0; i < sockets.size(); ++i) {
    fds[i].fd = sock_of(*sockets[i]);
    fds[i].events = POLLRDNORM;
  }
  const int count =
      ::WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), static_cast<INT>(limit.count()));
  // Sized and cleared before the failure check, so flags from the caller's previous round never
  // survive.
  ready.assign(sockets.size(), false);
  if (count == SOCKET_ERROR) return WaitResult::kFailed;
  // The order follows `sockets`: serve puts its listener at 0, so pending connection i is found at
  // i + 1. Hang-ups and errors count as ready as well.
  for (std::size_t i = 0; i < fds.size(); ++i) ready[i] = fds[i].revents != 0;
  return count == 0 ? WaitResult::kTimedOut : WaitResult::kReady;
}

Socket accept_connection(const Socket& listener, bool& retry) {
  Socket conn = adopt(::accept(sock_of(listener), nullptr, nullptr));
  if (!conn) {
    const int code = WSAGetLastError();
    // These codes concern a single connection attempt, so the listener can go on; with any other
    // code serve gives up.
    retry = code == WSAEWOULDBLOCK || code == WSAECONNRESET || code == WSAEINTR;
    return conn;
  }
  retry = false;
  // Accepted sockets inherit non-blocking mode; this one is waited on explicitly.
  u_long blocking = 0;
  ::ioctlsocket(sock_of(conn), FIONBIO, &blocking);
  return conn;
}

std::string receive_available(const Socket& socket, std::size_t max) {
  std::string buffer(max, '\0');
  const int got = ::recv(sock_of(socket), buffer.data(), static_cast<int>(buffer.size()), 0);
  // End of stream gives 0 and an error gives -1; both become an empty string, which take_bytes
  // treats as the end of the request.
  buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return buffer;
}

void send_all(const Socket& socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const int sent = ::send(sock_of(socket), bytes.data(), static_cast<int>(bytes.size()), 0);
    if (sent <= 0) return;
    // send may take only part: if 600 of 1000 bytes go out, the next round starts at the remaining
    // 400.
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

// Only the sending half is closed, so linger_close can still read what the client sends
// afterwards.
void shutdown_sending(const Socket& socket) { ::shutdown(sock_of(socket), SD_SEND); }

}  // namespace zephion::auth
