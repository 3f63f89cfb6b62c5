#pragma once
// Work that must answer by a deadline even when a system call in it never returns (a stat
// on a dead network mount blocks in the kernel and cannot be interrupted).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace zephion::platform {

// Runs `work` on a thread of its own and waits for it until `deadline`. `work` may publish
// what it has so far; when the deadline passes first, the thread is left to finish on its
// own and the last published value is the answer. `work` must own everything it uses.
template <typename T>
T run_until(std::chrono::steady_clock::time_point deadline,
            std::function<T(const std::function<void(const T&)>& publish)> work) {
  struct State {
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;
    T value{};
  };
  auto state = std::make_shared<State>();
  std::thread([state, work = std::move(work)] {
    std::function<void(const T&)> publish = [state](const T& so_far) {
      std::lock_guard lock(state->mutex);
      if (!state->done) state->value = so_far;
    };
    T result{};
    try {
      result = work(publish);
    } catch (...) {
      // The caller answers with what was published.
      std::lock_guard lock(state->mutex);
      state->done = true;
      state->done_signal.notify_all();
      return;
    }
    std::lock_guard lock(state->mutex);
    state->value = std::move(result);
    state->done = true;
    state->done_signal.notify_all();
  }).detach();  // not joined: a thread stuck in the kernel must not hold up the caller or exit
  std::unique_lock lock(state->mutex);
  state->done_signal.wait_until(lock, deadline, [&] { return state->done; });
  state->done = true;  // later results are no longer wanted
  return state->value;
}

}  // namespace zephion::platform
