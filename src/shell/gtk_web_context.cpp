#include "shell/gtk_web_context.h"

#include <memory>

namespace zephion {

namespace {

// Above this the web process starts releasing memory (it is never killed for it).
constexpr unsigned kWebProcessMemoryLimitMb = 160;
constexpr double kMemoryPollIntervalS = 300;

struct MemoryPressureFree {
  void operator()(WebKitMemoryPressureSettings* s) const {
    webkit_memory_pressure_settings_free(s);
  }
};
using MemoryPressurePtr = std::unique_ptr<WebKitMemoryPressureSettings, MemoryPressureFree>;

}  // namespace

void set_engine_environment(bool shared_memory) {
  if (shared_memory) {
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    // Without a render node GL is Mesa's software driver, which maps about 20 MB of LLVM.
    // The window draws no GL of its own, and the engine's window side opened a GL display
    // only to ask it for the render node; naming a device that is none skips the question.
    // The page's process still needs its GL display: the engine stops without one.
    g_setenv("GDK_GL", "disable", FALSE);
    g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", FALSE);
  }
  // The page's heap is a few MB; parallel markers only spin on it. With one marker thread
  // a hidden window costs about a quarter less CPU (the watchers' wakeups each start a GC).
  g_setenv("JSC_numberOfGCMarkers", "1", FALSE);
  // The window's process read every process's cgroup file every 5 s to watch the system's
  // memory; the page's process still checks its own size (kWebProcessMemoryLimitMb).
  g_setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", FALSE);
}

GObjectPtr<WebKitWebContext> make_web_context(const std::filesystem::path& data_dir,
                                              const std::filesystem::path& cache_dir) {
  const auto data = (data_dir / "webkit").string();
  const auto cache = (cache_dir.empty() ? data_dir / "cache" : cache_dir / "webkit").string();
  GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  // The web process frees caches and collects early once it grows past a modest limit;
  // no kill threshold, so a busy page is never ended for its size.
  MemoryPressurePtr pressure(webkit_memory_pressure_settings_new());
  // Each poll reads the web process's whole memory map (about 20 ms); at the engine's 30 s
  // that alone was half of what a hidden window cost. An idle page does not grow, so the
  // limit is checked every few minutes; the system's own low-memory signal still acts at once.
  webkit_memory_pressure_settings_set_memory_limit(pressure.get(), kWebProcessMemoryLimitMb);
  webkit_memory_pressure_settings_set_poll_interval(pressure.get(), kMemoryPollIntervalS);
  GObjectPtr<WebKitWebContext> context(WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager.get(),
                   "memory-pressure-settings", pressure.get(), nullptr)));
  // One local page and no navigation: no memory cache or back/forward cache worth keeping.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

}  // namespace zephion
