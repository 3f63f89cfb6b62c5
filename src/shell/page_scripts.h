#pragma once
// Scripts the shell adds to the page: the host object at document start (its text is
// page_host.js, compiled in) and the calls that hand events to it.
#include <nlohmann/json.hpp>
#include <string>

namespace zephion {

// Name of the script message handler the page posts calls to.
inline constexpr const char* kMessageHandlerName = "zephionHost";

// Name of the handler that receives the first-render mark when start-up tracing is on.
inline constexpr const char* kTraceHandlerName = "zephionTrace";

// page_host.js called with this run's values: defines window.__ZEPHION_HOST__ {invoke, listen,
// config} whose calls carry `token`, so only frames that received it can reach the host; sends
// _blank / Ctrl / Shift link clicks to http(s), mailto and tel URLs to the system; with
// `trace_first_render`, posts Date.now() to the trace handler on the first frame after the app
// rendered into #root.
std::string page_host_script(const nlohmann::json& config, const std::string& token,
                             bool trace_first_render);

// Script that hands one event to the page's listeners.
std::string event_delivery_script(const std::string& event, const nlohmann::ordered_json& payload);

}  // namespace zephion
