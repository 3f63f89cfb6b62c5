#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "collections.h"

namespace zephion::service {

size_t utf8Length(const std::string& s);

// Casts `v` to the field's stored type in place; returns a field error when it is not valid.
std::optional<nlohmann::json> castAndValidate(const Field& f, nlohmann::json& v);
std::optional<nlohmann::json> validateRecordId(const nlohmann::json& id);
std::optional<nlohmann::json> validateUsername(const nlohmann::json& values, const Collection& c);
// password and passwordConfirm of a create or a password change; adds errors to `errors`.
void validateNewPassword(const nlohmann::json& body, nlohmann::json& errors, bool creating);
// The number a modifier adds: numbers as they are, numeric strings parsed, anything else 0.
double numberFrom(const nlohmann::json& v);

}  // namespace zephion::service
