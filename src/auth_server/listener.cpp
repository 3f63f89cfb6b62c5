// start_auth_listener / cancel_auth_listener and the listener thread.

#include "auth_server/listener.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

#include "auth_server/callback_request.h"
#include "auth_server/callback_response.h"
#include "auth_server/cancel_flag.h"
#include "auth_server/loopback_socket.h"

namespace zephion {
namespace auth {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Listener {
  Socket socket;
  std::string expected_state;
  std::string site_url;
  milliseconds idle_limit;
  EventSink emit;
};

// Waits for the single connection. Empty when cancelled, idle too long or broken.
Socket accept_one(const Listener& listener) {
  const auto started = Clock::now();
  while (!cancel_requested()) {
    const auto elapsed = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
    if (elapsed > listener.idle_limit) return {};
    const auto wait =
        std::min(kCancelCheckInterval, listener.idle_limit - elapsed + milliseconds(1));
    const WaitResult ready = wait_readable(listener.socket, wait);
    if (ready == WaitResult::kFailed) return {};
    if (ready == WaitResult::kTimedOut) continue;
    bool retry = false;
    Socket conn = accept_connection(listener.socket, retry);
    if (conn) return conn;
    // The peer may have gone before we took it; keep waiting for a real one.
    if (!retry) return {};
  }
  return {};
}

std::string receive_request(const Socket& conn) {
  if (wait_readable(conn, kRequestWait) != WaitResult::kReady) return {};
  return receive_available(conn, kMaxRequestBytes);
}

// Ends our side first, then reads off what the client still sends (bounded), so
// closing does not turn into a reset that could discard the response.
void linger_close(Socket conn) {
  shutdown_sending(conn);
  const auto deadline = Clock::now() + kLingerLimit;
  while (true) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    if (wait_readable(conn, left) != WaitResult::kReady) return;
    if (receive_available(conn, 4096).empty()) return;
  }
}

void serve(Listener listener) {
  Socket conn = accept_one(listener);
  // One connection only: stop taking new ones at once.
  listener.socket.reset();
  if (!conn) return;

  const CallbackValues values = parse_callback_request(receive_request(conn));
  const bool matched = state_matches(values, listener.expected_state);
  send_all(conn, http_response(matched ? success_page(listener.site_url) : failure_page()));
  if (matched && listener.emit) {
    try {
      listener.emit("zephi_auth_callback", callback_payload(values));
    } catch (...) {
      // The page may be gone; the browser has its answer either way.
    }
  }
  linger_close(std::move(conn));
}

}  // namespace

int start_listener(const std::string& expected_state, const ListenerSettings& settings,
                   EventSink emit, std::function<void()> on_finished) {
  clear_cancel();
  int port = 0;
  Listener listener{open_loopback_listener(kListenBacklog, port), expected_state, settings.site_url,
                    settings.idle_limit, std::move(emit)};
  // Not joined: a listener must never hold up process exit. on_finished tells the
  // owner when it is over.
  std::thread([listener = std::move(listener), on_finished = std::move(on_finished)]() mutable {
    try {
      serve(std::move(listener));
    } catch (...) {
      // Nothing on this thread may take the process down.
    }
    if (on_finished) on_finished();
  }).detach();
  return port;
}

void cancel_listeners() { request_cancel(); }

}  // namespace auth

}  // namespace zephion
