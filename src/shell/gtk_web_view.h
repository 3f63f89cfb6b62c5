#pragma once
// The one web view: the engine's settings for a flat UI page and its background colour.
#include <webkit2/webkit2.h>

namespace zephion {

struct WebViewOptions {
  bool developer_extras = false;  // the inspector, with a development server
  bool automation = false;        // driven by WebDriver
  bool cpu_painting = false;      // no hardware acceleration
  unsigned background_rgb = 0;    // 0xRRGGBB behind the page
};

// A floating widget: the window that adds it owns it.
WebKitWebView* make_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                             const WebViewOptions& options);

}  // namespace zephion
