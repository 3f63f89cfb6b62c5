#pragma once
// Scripts the shell adds to the page at document start.
#include <nlohmann/json.hpp>
#include <string>

namespace zephion {

// Name of the script message handler the page posts calls to.
inline constexpr const char* kMessageHandlerName = "zephionHost";

// Defines window.__ZEPHION_HOST__ {invoke, listen, config}. Every call carries `token`, so
// only frames that received this script can reach the host.
std::string host_object_script(const nlohmann::json& config, const std::string& token);

// Sends _blank / Ctrl / Shift link clicks to http(s), mailto and tel URLs to the system.
std::string opener_script();

// Name of the handler that receives the first-render mark when start-up tracing is on.
inline constexpr const char* kTraceHandlerName = "zephionTrace";

// Posts Date.now() to the trace handler on the first frame after the app rendered into #root.
std::string first_render_trace_script();

// Script that hands one event to the page's listeners.
std::string event_delivery_script(const std::string& event, const nlohmann::ordered_json& payload);

}  // namespace zephion
