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

// Script that hands one event to the page's listeners.
std::string event_delivery_script(const std::string& event, const nlohmann::json& payload);

}  // namespace zephion
