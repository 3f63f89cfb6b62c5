#include "shell/gtk_web_view.h"

#include "shell/gobject_ptr.h"

namespace zephion {

WebKitWebView* make_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                             const WebViewOptions& options) {
  // The page is flat UI with no media, WebGL or sound: leave those engines unloaded.
  GObjectPtr<WebKitSettings> settings(webkit_settings_new_with_settings(
      "enable-developer-extras", static_cast<gboolean>(options.developer_extras),
      "javascript-can-access-clipboard", TRUE, "enable-page-cache", FALSE, "enable-webgl", FALSE,
      "enable-webaudio", FALSE, "enable-media", FALSE, "enable-media-stream", FALSE,
      "enable-mediasource", FALSE, "enable-encrypted-media", FALSE, "enable-dns-prefetching", FALSE,
      nullptr));
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, "settings",
                                            settings.get(), "is-controlled-by-automation",
                                            static_cast<gboolean>(options.automation), nullptr));
  if (options.cpu_painting) {
    // Software GL would only composite what the CPU paints anyway; painting without it
    // leaves Mesa and its LLVM back end unloaded in the web process.
    webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  const unsigned c = options.background_rgb;
  const GdkRGBA bg{((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0, 1.0};
  webkit_web_view_set_background_color(view, &bg);
  return view;
}

}  // namespace zephion
