#pragma once

#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "api_error.h"

namespace zephion::service {

void sendJson(httplib::Response& res, int status, const nlohmann::json& body);
void sendError(httplib::Response& res, const ApiError& e);
// Runs `fn`, turning thrown ApiErrors (and anything unexpected) into error replies.
void guarded(httplib::Response& res, const std::function<void()>& fn);
// The JSON body; an empty body reads as {}. Throws 400 with `message` when it is not JSON.
nlohmann::json jsonBody(const httplib::Request& req, const std::string& message);
std::string defaultMessage(int status);
std::string htmlEscape(const std::string& s);
std::string percentEncode(const std::string& s);
// Standard response headers, CORS preflight and JSON error bodies for unrouted requests.
void installCommonHandlers(httplib::Server& server);

}  // namespace zephion::service
