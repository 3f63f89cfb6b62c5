// The page's side of the host, added at document start of the top frame. The shell calls this
// function with the run's values: boot = {config, token, handler, traceHandler}.
(function (boot) {
  // window.__ZEPHION_HOST__ {invoke, listen, config}. Every call carries the run's token, so
  // only frames that received this script can reach the host. Replies come back as
  // {"ok": value} or {"err": string}; the promise rejects with the string.
  function defineHost() {
    if (window.__ZEPHION_HOST__) return;
    var post = window.webkit.messageHandlers[boot.handler];
    var listeners = new Map();
    var nextId = 1;
    function invoke(command, args) {
      var message = JSON.stringify({ token: boot.token, command: String(command),
        args: args === undefined ? {} : args });
      return post.postMessage(message).then(function (raw) {
        var reply = JSON.parse(raw);
        if (Object.prototype.hasOwnProperty.call(reply, 'err')) throw reply.err;
        return reply.ok;
      });
    }
    function listen(event, handler) {
      return invoke('plugin:event|listen', { event: String(event) }).then(function () {
        var id = nextId++;
        if (!listeners.has(event)) listeners.set(event, new Map());
        listeners.get(event).set(id, handler);
        return function unlisten() {
          var forEvent = listeners.get(event);
          if (forEvent) forEvent.delete(id);
          invoke('plugin:event|unlisten', { event: String(event), eventId: id })
            .catch(function () {});
        };
      });
    }
    function deliver(event, payload) {
      var forEvent = listeners.get(event);
      if (!forEvent) return;
      Array.from(forEvent.values()).forEach(function (handler) {
        try { handler({ event: event, payload: payload }); }
        catch (e) { console.error(e); }
      });
    }
    var host = { invoke: invoke, listen: listen, config: Object.freeze(boot.config) };
    Object.defineProperty(host, '__deliver', { value: deliver });
    Object.defineProperty(window, '__ZEPHION_HOST__', {
      value: Object.freeze(host), writable: false, configurable: false });
  }

  // Sends _blank / Ctrl / Shift link clicks to http(s), mailto and tel URLs to the system.
  function openLinksOutside() {
    function openable(url) {
      return ['http:', 'https:', 'mailto:', 'tel:'].indexOf(url.protocol) >= 0;
    }
    window.addEventListener('click', function (e) {
      if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
      var path = e.composedPath ? e.composedPath() : [];
      var a = path.find(function (el) { return el instanceof HTMLAnchorElement; })
        || (e.target && e.target.closest && e.target.closest('a'));
      if (!a || !a.href) return;
      if (!(a.target === '_blank' || e.ctrlKey || e.shiftKey)) return;
      var url;
      try { url = new URL(a.href, window.location.href); } catch (err) { return; }
      if (!openable(url) || !window.__ZEPHION_HOST__) return;
      e.preventDefault();
      window.__ZEPHION_HOST__.invoke('plugin:opener|open_url', { url: url.href })
        .catch(function (err) { console.error(err); });
    });
  }

  // Posts Date.now() to the trace handler on the first frame after the app rendered into #root.
  function traceFirstRender(handler) {
    function mark() {
      requestAnimationFrame(function () {
        window.webkit.messageHandlers[handler].postMessage(String(Date.now()));
      });
    }
    document.addEventListener('DOMContentLoaded', function () {
      var root = document.getElementById('root');
      if (!root) return;
      if (root.firstChild) return mark();
      new MutationObserver(function (_, observer) {
        if (!root.firstChild) return;
        observer.disconnect();
        mark();
      }).observe(root, { childList: true });
    });
  }

  defineHost();
  openLinksOutside();
  if (boot.traceHandler) traceFirstRender(boot.traceHandler);
})
