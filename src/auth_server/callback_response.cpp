/*
 * Builds the two HTML pages a browser can get after sign-in and wraps a page in an HTTP response.
 * Both pages carry their styles inline, so they need no further request to the listener. Only the
 * success page takes outside text, which passes through the attribute escaping first.
 */
#include "auth_server/callback_response.h"

namespace zephion::auth {
namespace {

constexpr std::string_view kStyle =
    "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
    "background:#0b0c0e;color:#fff;font-family:sans-serif}"
    ".card{background:#13151b;border:1px solid #232733;border-radius:18px;padding:32px;"
    "max-width:360px;text-align:center}"
    ".badge{display:inline-block;padding:4px 12px;border-radius:999px;"
    "background:rgba(89,139,44,.2);color:#598B2C;font-size:12px;font-weight:700;"
    "margin-bottom:12px}"
    "h2{margin:0 0 8px;font-size:18px}"
    "p{margin:0 0 16px;color:#8d94a5;font-size:13px}"
    ".btn{display:inline-block;padding:8px 20px;border-radius:10px;background:#598B2C;"
    "color:#fff;text-decoration:none;font-weight:700;font-size:13px}";

// The site address is a setting; escape it so it cannot leave the href attribute.
std::string escape_attribute(std::string_view text) {
  // Each input character is looked at once, so the '&' of an inserted entity is not escaped again:
  // a&"b becomes a&amp;&quot;b.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

// The text is fixed and repeats nothing from the request.
std::string failure_page() {
  return "<!DOCTYPE html><html><body style=\"background:#0b0c0e;color:#ef4444;"
         "font-family:sans-serif;text-align:center;padding:48px;\">"
         "<h2>Security Check Failed</h2>"
         "<p style=\"color:#888;\">Invalid state. Please try again from Desktop.</p>"
         "</body></html>";
}

std::string success_page(std::string_view site_url) {
  std::string page;
  page += "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Zephion</title><style>";
  page += kStyle;
  page += "</style></head><body><div class=\"card\">";
  page += "<span class=\"badge\">Connected</span>";
  page += "<h2>Authentication Successful</h2>";
  page += "<p>You can return to Zephion Desktop.</p>";
  page += "<a class=\"btn\" href=\"" + escape_attribute(site_url) + "\">Back to Zephion</a>";
  page += "</div>";
  // The page tries to close itself two seconds after loading; a browser may refuse, so the text
  // and the button remain usable.
  page +=
      "<script>window.addEventListener(\"load\",function(){setTimeout(function(){"
      "try{window.close()}catch(e){}},2000)})</script>";
  page += "</body></html>";
  return page;
}

std::string http_response(std::string_view body) {
  std::string out;
  // The status line and headers stay below 200 bytes, so appending should not need to reallocate.
  out.reserve(body.size() + 200);
  out += "HTTP/1.1 200 OK\r\n";
  out += "Content-Type: text/html; charset=utf-8\r\n";
  out += "Access-Control-Allow-Origin: *\r\n";
  out += "Access-Control-Allow-Methods: GET, OPTIONS\r\n";
  // Counts bytes, not characters, so the body must be in its final encoding here. A wrong length
  // would cut the page short or leave the browser waiting.
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  out += "Connection: close\r\n";
  // The empty line ends the headers; whatever follows is body.
  out += "\r\n";
  out += body;
  return out;
}

}  // namespace zephion::auth
