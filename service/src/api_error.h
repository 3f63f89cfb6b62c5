/*
 * Lets code deep in a request give up by throwing, with the status and details travelling in the
 * exception until body() turns them into the reply. The helpers build the error but do not throw
 * it; the caller does.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace zephion::service {

// An error reply in the API's shape: {"data":{...},"message":"...","status":N}.
struct ApiError : std::runtime_error {
  int status;
  nlohmann::json data;
  // The default is an empty object, so "data" is {} and not null when there are no details.
  ApiError(int s, const std::string& message, nlohmann::json d = nlohmann::json::object())
      : std::runtime_error(message), status(s), data(std::move(d)) {}

  nlohmann::json body() const { return {{"data", data}, {"message", what()}, {"status", status}}; }
};

inline constexpr const char* kBadRequest = "Something went wrong while processing your request.";
inline constexpr const char* kNotFound = "The requested resource wasn't found.";
inline constexpr const char* kForbidden = "You are not allowed to perform this request.";
inline constexpr const char* kUnauthorized = "Missing or invalid authentication.";

inline ApiError badRequest(const std::string& m = kBadRequest,
                           nlohmann::json d = nlohmann::json::object()) {
  return ApiError(400, m, std::move(d));
}
inline ApiError notFound(const std::string& m = kNotFound) { return ApiError(404, m); }
inline ApiError forbidden(const std::string& m = kForbidden) { return ApiError(403, m); }

// Builds the entry for one field, to be placed under that field's name in an error's data. Without
// params the key is left out altogether.
inline nlohmann::json fieldError(const std::string& code, const std::string& message,
                                 nlohmann::json params = nullptr) {
  nlohmann::json e = {{"code", code}, {"message", message}};
  if (!params.is_null()) e["params"] = std::move(params);
  return e;
}

}  // namespace zephion::service
