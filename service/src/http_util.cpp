/*
 * Shared reply and request helpers for the HTTP handlers. Handlers run their work inside guarded,
 * so an ApiError thrown at any depth, including by jsonBody, ends up in sendError and from there
 * in sendJson. installCommonHandlers covers what happens outside a handler: preflights, errors
 * without a body and exceptions that escape a route.
 */
#include "http_util.h"

#include <cstdio>

#include "json_input.h"

namespace zephion::service {

void sendJson(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  // The replace handler swaps invalid UTF-8 for the replacement character; the strict default
  // would throw while the reply is being built.
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                  "application/json");
}

void sendError(httplib::Response& res, const ApiError& e) { sendJson(res, e.status, e.body()); }

std::string defaultMessage(int status) {
  switch (status) {
    case 401:
      return kUnauthorized;
    case 403:
      return kForbidden;
    case 404:
      return kNotFound;
    case 413:
      return "Request entity too large.";
    case 429:
      return "Too Many Requests.";
    default:
      return kBadRequest;
  }
}

void guarded(httplib::Response& res, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const ApiError& e) {
    sendError(res, e);
  } catch (const std::exception& e) {
    // The exception text goes to stderr only, and the client gets a generic 500 body.
    std::fprintf(stderr, "zephion-service: request failed: %s\n", e.what());
    sendError(res, ApiError(500, kBadRequest));
  }
}

nlohmann::json jsonBody(const httplib::Request& req, const std::string& message) {
  auto first = req.body.find_first_not_of(" \t\r\n");
  // A whitespace-only body counts as empty. Valid JSON of another type, such as [1], is returned
  // as it is, so callers that need an object must check.
  if (first == std::string::npos) return nlohmann::json::object();
  auto j = parseJsonInput(req.body);
  if (j.is_discarded()) throw ApiError(400, message);
  return j;
}

std::string htmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string percentEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned bytes keep isalnum and the table index in range: 0xE9 gives hex[14] and hex[9], so
  // "%E9". A slash is encoded too, so encode path segments one by one.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

void installCommonHandlers(httplib::Server& server) {
  server.set_default_headers({{"Vary", "Origin"},
                              {"X-Content-Type-Options", "nosniff"},
                              {"X-Frame-Options", "SAMEORIGIN"},
                              {"Access-Control-Allow-Origin", "*"}});
  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    // Preflights are answered here, before routing, so routes need no OPTIONS handler.
    if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET,HEAD,PUT,PATCH,POST,DELETE");
    const std::string asked = req.get_header_value("Access-Control-Request-Headers");
    if (!asked.empty()) res.set_header("Access-Control-Allow-Headers", asked);
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        // A body already set by a handler is kept; only bare errors, such as an unmatched route,
        // get the default JSON.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        sendJson(res, res.status, ApiError(res.status, defaultMessage(res.status)).body());
        return httplib::Server::HandlerResponse::Handled;
      }));
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        sendError(res, ApiError(500, kBadRequest));
      });
}

}  // namespace zephion::service
