#pragma once
// Handing work to the thread that runs the default GLib main loop.
#include <functional>

namespace zephion {

// Queues `fn` on the default main context. It runs only inside that context's loop, never
// on the calling thread, so a reply posted after the loop has ended is dropped rather than
// run on a worker against the toolkit.
void post_to_ui_thread(std::function<void()> fn);

}  // namespace zephion
