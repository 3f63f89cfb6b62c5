/*
 * Serves the app's page over its own URI scheme. Registration hands the context a heap copy of the
 * asset lookup, and WebKit passes that copy to the request handler each time. The handler turns
 * the address into a path, asks the lookup for it and builds a full response, using a plain-text
 * 404 when there is no asset.
 */
#include "shell/gtk_app_scheme.h"

#include <memory>
#include <string>

#include "shell/gobject_ptr.h"

namespace zephion {

namespace {

struct GBytesUnref {
  void operator()(GBytes* b) const { g_bytes_unref(b); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

std::optional<PageAsset> find_page_asset(WebKitURISchemeRequest* request,
                                         const AssetSource& assets) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const std::string prefix = std::string(kAppOrigin) + "/";
  if (std::string_view(uri).substr(0, prefix.size()) != prefix || !assets) return std::nullopt;
  const char* path = webkit_uri_scheme_request_get_path(request);
  // Turns "a%20b.png" into "a b.png". A malformed escape gives null, and the path is then looked
  // up as it came.
  GCharPtr unescaped(g_uri_unescape_string(path, nullptr));
  return assets(unescaped ? unescaped.get() : path);
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  std::optional<PageAsset> asset = find_page_asset(request, *static_cast<AssetSource*>(data));
  const bool found = asset.has_value();
  // Only the bytes are moved out, so mime_type can still be read below.
  std::string body = found ? std::move(asset->bytes) : std::string("Not Found");
  const std::string type = found ? asset->mime_type : std::string("text/plain");
  // Copies the body, because WebKit may read the stream after this function has returned.
  GBytesPtr bytes(g_bytes_new(body.data(), body.size()));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
  webkit_uri_scheme_response_set_status(response.get(), found ? 200 : 404,
                                        found ? "OK" : "Not Found");
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  // The page's fetch() sees only what the headers say.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, AssetSource assets) {
  // Ownership passes to the context, whose destroy callback below rebuilds the unique_ptr to free
  // the lookup.
  auto owned = std::make_unique<AssetSource>(std::move(assets));
  webkit_web_context_register_uri_scheme(
      context, kAppScheme, &on_request, owned.release(),
      [](gpointer data) { std::unique_ptr<AssetSource>(static_cast<AssetSource*>(data)); });
  auto* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace zephion
