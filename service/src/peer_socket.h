#pragma once

#include <optional>
#include <string>

namespace zephion::service {

// The descriptor of this process's TCP connection with the given two ends, if one is open.
// The HTTP library does not hand its sockets to handlers, so a long-lived handler finds its
// own to notice when the peer goes away.
std::optional<int> findConnectionSocket(const std::string& localAddr, int localPort,
                                        const std::string& remoteAddr, int remotePort);

// Whether the peer of `fd` has closed or reset the connection; never blocks or reads data.
bool peerClosed(int fd);

}  // namespace zephion::service
