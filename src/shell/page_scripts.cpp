#include "shell/page_scripts.h"

#include <string_view>

namespace zephion {

std::string_view page_host_js();  // generated from page_host.js

std::string page_host_script(const nlohmann::json& config, const std::string& token,
                             bool trace_first_render) {
  const nlohmann::json boot = {
      {"config", config},
      {"token", token},
      {"handler", kMessageHandlerName},
      {"traceHandler", trace_first_render ? nlohmann::json(kTraceHandlerName) : nullptr}};
  // Appended piece by piece: GCC 12 at -O3 misreads `"(" + text` as an overlapping copy.
  std::string script(page_host_js());
  script.append("(").append(boot.dump()).append(");\n");
  return script;
}

std::string event_delivery_script(const std::string& event, const nlohmann::ordered_json& payload) {
  return "window.__ZEPHION_HOST__ && window.__ZEPHION_HOST__.__deliver(" +
         nlohmann::json(event).dump() + ", " + payload.dump() + ");";
}

}  // namespace zephion
