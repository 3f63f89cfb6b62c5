/*
 * Starting a listener here throws at once, and cancelling one does nothing.
 */
#include <stdexcept>

#include "host/command_api.h"

namespace zephion {
int start_auth_listener(const std::string&, const HostSettings&, EventEmitter,
                        std::function<void()>) {
  throw std::runtime_error("sign-in listener not built yet");
}
void cancel_auth_listener() {}
}  // namespace zephion
