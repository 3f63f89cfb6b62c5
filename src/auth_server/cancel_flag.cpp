#include "auth_server/cancel_flag.h"

#include <atomic>

namespace zephion::auth {
namespace {
// The only process-wide mutable state: written by the start and cancel commands,
// read by every listener thread.
std::atomic<bool> g_cancel{false};
}  // namespace

void clear_cancel() { g_cancel.exchange(false); }
void request_cancel() { g_cancel.exchange(true); }
bool cancel_requested() { return g_cancel.load(); }

}  // namespace zephion::auth
