#pragma once
// The web engine's process-wide set-up: its environment switches and the web context (data
// and cache folders, memory limits, cache model).
#include <webkit2/webkit2.h>

#include <filesystem>

#include "shell/gobject_ptr.h"

namespace zephion {

// Read by the toolkit and the engine when they start, so it runs before either; a choice
// already made in the environment is kept. `shared_memory`: the page is painted on the CPU.
void set_engine_environment(bool shared_memory);

// `cache_dir` empty: the cache lives in `data_dir`/cache.
GObjectPtr<WebKitWebContext> make_web_context(const std::filesystem::path& data_dir,
                                              const std::filesystem::path& cache_dir);

}  // namespace zephion
