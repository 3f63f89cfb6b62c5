#pragma once
// The listener's sockets use the platform's descriptor owner.

#include "platform/unique_fd.h"

namespace zephion::auth {

using platform::UniqueFd;

}  // namespace zephion::auth
