#pragma once
// The one flag shared by every sign-in listener of the process.

namespace zephion::auth {

void clear_cancel();
void request_cancel();
bool cancel_requested();

}  // namespace zephion::auth
