#include "shell/page_scripts.h"

namespace zephion {

std::string host_object_script(const nlohmann::json& config, const std::string& token) {
  const nlohmann::json bootstrap = {
      {"config", config}, {"token", token}, {"handler", kMessageHandlerName}};
  // Replies come back as {"ok": value} or {"err": string}; the promise rejects with the string.
  return "(function (boot) {\n"
         "  if (window.__ZEPHION_HOST__) return;\n"
         "  var post = window.webkit.messageHandlers[boot.handler];\n"
         "  var listeners = new Map();\n"
         "  var nextId = 1;\n"
         "  function invoke(command, args) {\n"
         "    var message = JSON.stringify({ token: boot.token, command: String(command),\n"
         "      args: args === undefined ? {} : args });\n"
         "    return post.postMessage(message).then(function (raw) {\n"
         "      var reply = JSON.parse(raw);\n"
         "      if (Object.prototype.hasOwnProperty.call(reply, 'err')) throw reply.err;\n"
         "      return reply.ok;\n"
         "    });\n"
         "  }\n"
         "  function listen(event, handler) {\n"
         "    return invoke('plugin:event|listen', { event: String(event) }).then(function () {\n"
         "      var id = nextId++;\n"
         "      if (!listeners.has(event)) listeners.set(event, new Map());\n"
         "      listeners.get(event).set(id, handler);\n"
         "      return function unlisten() {\n"
         "        var forEvent = listeners.get(event);\n"
         "        if (forEvent) forEvent.delete(id);\n"
         "        invoke('plugin:event|unlisten', { event: String(event), eventId: id })\n"
         "          .catch(function () {});\n"
         "      };\n"
         "    });\n"
         "  }\n"
         "  function deliver(event, payload) {\n"
         "    var forEvent = listeners.get(event);\n"
         "    if (!forEvent) return;\n"
         "    Array.from(forEvent.values()).forEach(function (handler) {\n"
         "      try { handler({ event: event, payload: payload }); }\n"
         "      catch (e) { console.error(e); }\n"
         "    });\n"
         "  }\n"
         "  var host = { invoke: invoke, listen: listen, config: Object.freeze(boot.config) };\n"
         "  Object.defineProperty(host, '__deliver', { value: deliver });\n"
         "  Object.defineProperty(window, '__ZEPHION_HOST__', {\n"
         "    value: Object.freeze(host), writable: false, configurable: false });\n"
         "})(" +
         bootstrap.dump() + ");\n";
}

std::string opener_script() {
  return "(function () {\n"
         "  function openable(url) {\n"
         "    return ['http:', 'https:', 'mailto:', 'tel:'].indexOf(url.protocol) >= 0;\n"
         "  }\n"
         "  window.addEventListener('click', function (e) {\n"
         "    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;\n"
         "    var path = e.composedPath ? e.composedPath() : [];\n"
         "    var a = path.find(function (el) { return el instanceof HTMLAnchorElement; })\n"
         "      || (e.target && e.target.closest && e.target.closest('a'));\n"
         "    if (!a || !a.href) return;\n"
         "    if (!(a.target === '_blank' || e.ctrlKey || e.shiftKey)) return;\n"
         "    var url;\n"
         "    try { url = new URL(a.href, window.location.href); } catch (err) { return; }\n"
         "    if (!openable(url) || !window.__ZEPHION_HOST__) return;\n"
         "    e.preventDefault();\n"
         "    window.__ZEPHION_HOST__.invoke('plugin:opener|open_url', { url: url.href })\n"
         "      .catch(function (err) { console.error(err); });\n"
         "  });\n"
         "})();\n";
}

std::string first_render_trace_script() {
  return std::string(
             "(function () {\n"
             "  function mark() {\n"
             "    requestAnimationFrame(function () {\n"
             "      window.webkit.messageHandlers['") +
         kTraceHandlerName +
         "'].postMessage(String(Date.now()));\n"
         "    });\n"
         "  }\n"
         "  document.addEventListener('DOMContentLoaded', function () {\n"
         "    var root = document.getElementById('root');\n"
         "    if (!root) return;\n"
         "    if (root.firstChild) return mark();\n"
         "    new MutationObserver(function (_, observer) {\n"
         "      if (!root.firstChild) return;\n"
         "      observer.disconnect();\n"
         "      mark();\n"
         "    }).observe(root, { childList: true });\n"
         "  });\n"
         "})();\n";
}

std::string event_delivery_script(const std::string& event, const nlohmann::ordered_json& payload) {
  return "window.__ZEPHION_HOST__ && window.__ZEPHION_HOST__.__deliver(" +
         nlohmann::json(event).dump() + ", " + payload.dump() + ");";
}

}  // namespace zephion
