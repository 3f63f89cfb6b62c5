#pragma once
// One sign-in listener: a loopback socket that waits for the one browser redirect carrying
// its state. Other connections get the failure page and the listener keeps waiting.

#include <chrono>
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace zephion::auth {

// How often a waiting listener looks at the cancel flag and its idle limit.
inline constexpr std::chrono::milliseconds kCancelCheckInterval{150};

// How long an accepted connection may take to send its request line. Browsers often
// write the request a moment after connecting, sometimes in pieces; a client that stays
// silent longer gets the failure page. Connections are served side by side, so a silent one
// holds back no other.
inline constexpr std::chrono::milliseconds kRequestWait{2000};

// Connections waiting for their request at once; a newer one pushes out the oldest.
inline constexpr std::size_t kMaxPendingConnections = 32;

// After answering, how long unread request bytes are drained before closing, so the
// kernel does not reset the connection under a response the browser is still reading.
inline constexpr std::chrono::milliseconds kLingerLimit{250};

// Largest request read; the rest of a longer one is never looked at.
inline constexpr std::size_t kMaxRequestBytes = 4096;

inline constexpr int kListenBacklog = 128;

// Receives the listener's event ("zephi_auth_callback" and its payload, members in order).
// Called on the listener's thread.
using EventSink =
    std::function<void(const std::string& event, const nlohmann::ordered_json& payload)>;

struct ListenerSettings {
  std::string site_url;  // the success page links back to it
  std::chrono::milliseconds idle_limit{300'000};
};

// Opens a listener for one redirect carrying `expected_state`; returns its port once its
// thread runs. Throws std::runtime_error with the OS error text when no socket could be
// opened. `on_finished` runs on the listener thread when it has ended (answered, cancelled
// or idle).
int start_listener(const std::string& expected_state, const ListenerSettings& settings,
                   EventSink emit, std::function<void()> on_finished);

// Sets the shared cancel flag: every waiting listener ends.
void cancel_listeners();

}  // namespace zephion::auth
