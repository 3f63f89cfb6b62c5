#pragma once
// A plain TCP client for talking to listeners on 127.0.0.1 in tests.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "auth_server/unique_fd.h"

namespace zephion::testing {

// Connected socket, or empty with errno set (ECONNREFUSED once a listener is gone).
auth::UniqueFd connect_loopback(int port);

void send_bytes(int fd, std::string_view bytes);

// Everything the peer sends until it closes; nullopt on a reset or after `limit`.
std::optional<std::string> read_to_end(int fd,
                                       std::chrono::milliseconds limit = std::chrono::seconds(10));

// Connect, send `request` in one write, read the whole reply.
std::optional<std::string> exchange(int port, std::string_view request);

}  // namespace zephion::testing
