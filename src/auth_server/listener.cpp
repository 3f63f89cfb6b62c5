// start_auth_listener / cancel_auth_listener and the listener thread.

#include "auth_server/listener.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

// A connection whose request is still arriving.
struct Pending {
  Socket conn;
  Clock::time_point deadline;
  std::string request;
  bool complete = false;
};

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

// Reads what has arrived; the request is complete with its first line, when the buffer is
// full, or when the peer has stopped sending.
void take_bytes(Pending& p) {
  std::string chunk = receive_available(p.conn, kMaxRequestBytes - p.request.size());
  if (chunk.empty()) {
    p.complete = true;
    return;
  }
  p.request += chunk;
  p.complete = p.request.find('\n') != std::string::npos || p.request.size() >= kMaxRequestBytes;
}

// Answers a complete request. True when it carried the expected state: the listener's work
// is done then.
bool answer(Listener& listener, Pending& p) {
  const CallbackValues values = parse_callback_request(p.request);
  if (!state_matches(values, listener.expected_state)) {
    // Anyone on this machine can connect: a wrong or empty request is refused and the
    // listener goes on waiting for the browser.
    send_all(p.conn, http_response(failure_page()));
    shutdown_sending(p.conn);
    // What has arrived unread is taken off without waiting (a wait here would hold back the
    // others), so closing is less likely to reset the answer away.
    for (int i = 0; i < 16 && !receive_available(p.conn, kMaxRequestBytes).empty(); ++i) {
    }
    return false;
  }
  listener.socket.reset();  // the one redirect has come: no one else gets in
  send_all(p.conn, http_response(success_page(listener.site_url)));
  if (listener.emit) {
    try {
      listener.emit("zephi_auth_callback", callback_payload(values));
    } catch (...) {
      // The page may be gone; the browser has its answer either way.
    }
  }
  linger_close(std::move(p.conn));
  return true;
}

// Serves connections side by side until one brings the expected state, the idle limit
// passes or the listeners are cancelled.
void serve(Listener listener) {
  const auto started = Clock::now();
  std::vector<Pending> pending;
  std::vector<bool> ready;
  while (!cancel_requested()) {
    auto now = Clock::now();
    const auto elapsed = std::chrono::duration_cast<milliseconds>(now - started);
    if (elapsed > listener.idle_limit) return;
    auto wait = std::min(kCancelCheckInterval, listener.idle_limit - elapsed + milliseconds(1));
    std::vector<const Socket*> sockets{&listener.socket};
    for (const auto& p : pending) {
      sockets.push_back(&p.conn);
      const auto left = std::chrono::duration_cast<milliseconds>(p.deadline - now);
      wait = std::max(milliseconds(0), std::min(wait, left + milliseconds(1)));
    }
    if (wait_any_readable(sockets, wait, ready) == WaitResult::kFailed) return;
    now = Clock::now();
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (ready[i + 1]) take_bytes(pending[i]);
      // A client that stays silent gets its answer from what it sent.
      if (now >= pending[i].deadline) pending[i].complete = true;
    }
    for (auto it = pending.begin(); it != pending.end();) {
      if (!it->complete) {
        ++it;
        continue;
      }
      if (answer(listener, *it)) return;
      it = pending.erase(it);
    }
    if (ready[0]) {
      bool retry = false;
      Socket conn = accept_connection(listener.socket, retry);
      // The peer may have gone before we took it; keep waiting for a real one.
      if (!conn && !retry) return;
      if (conn) {
        if (pending.size() >= kMaxPendingConnections) {
          pending.front().complete = true;
          if (answer(listener, pending.front())) return;
          pending.erase(pending.begin());
        }
        pending.push_back({std::move(conn), now + kRequestWait, {}, false});
      }
    }
  }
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
