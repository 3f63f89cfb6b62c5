#pragma once
// The few socket operations the sign-in listener needs, over POSIX sockets or Winsock.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zephion::auth {

// Owns one socket; closes it when it goes.
class Socket {
 public:
  Socket() = default;
  explicit Socket(std::intptr_t handle) : handle_(handle) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  Socket(Socket&& other) noexcept : handle_(other.release()) {}
  Socket& operator=(Socket&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~Socket() { reset(); }

  explicit operator bool() const { return handle_ != kInvalid; }
  std::intptr_t get() const { return handle_; }
  std::intptr_t release() {
    const auto h = handle_;
    handle_ = kInvalid;
    return h;
  }
  void reset(std::intptr_t handle = kInvalid);

  static constexpr std::intptr_t kInvalid = -1;

 private:
  std::intptr_t handle_ = kInvalid;
};

// A non-blocking listening socket on 127.0.0.1 with a port of the system's choice.
// Throws std::runtime_error with the system's error text.
Socket open_loopback_listener(int backlog, int& port);

enum class WaitResult { kReady, kTimedOut, kFailed };

// Waits until `socket` can be read (or, for a listener, accepted on).
WaitResult wait_readable(const Socket& socket, std::chrono::milliseconds limit);

// Waits until any of `sockets` can be read; `ready[i]` tells which (readable, closed or
// failed: a receive will not block).
WaitResult wait_any_readable(const std::vector<const Socket*>& sockets,
                             std::chrono::milliseconds limit, std::vector<bool>& ready);

// One pending connection, as a blocking socket. Empty with `retry` set when the peer
// went away before it was taken, empty without it when the listener is broken.
Socket accept_connection(const Socket& listener, bool& retry);

// At most `max` bytes that are already there (empty on end of stream or error).
std::string receive_available(const Socket& socket, std::size_t max);

// Sends everything unless the connection breaks.
void send_all(const Socket& socket, std::string_view bytes);

// Ends our sending side (the peer sees end of stream).
void shutdown_sending(const Socket& socket);

}  // namespace zephion::auth
