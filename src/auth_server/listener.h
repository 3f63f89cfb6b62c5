#pragma once
// One sign-in listener: a loopback socket that answers exactly one browser redirect.

#include <chrono>

namespace zephion::auth {

// How often a waiting listener looks at the cancel flag and its idle limit.
inline constexpr std::chrono::milliseconds kCancelCheckInterval{150};

// How long an accepted connection may take to send its first bytes. Browsers often
// write the request a moment after connecting; a client that stays silent longer
// gets the failure page, so nobody can hold a listener open.
inline constexpr std::chrono::milliseconds kRequestWait{2000};

// After answering, how long unread request bytes are drained before closing, so the
// kernel does not reset the connection under a response the browser is still reading.
inline constexpr std::chrono::milliseconds kLingerLimit{250};

// Largest request read; the rest of a longer one is never looked at.
inline constexpr std::size_t kMaxRequestBytes = 4096;

inline constexpr int kListenBacklog = 128;

}  // namespace zephion::auth
