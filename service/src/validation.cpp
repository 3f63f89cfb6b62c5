/*
 * Turns request values into the types a collection's fields store and builds field errors for
 * those that don't fit. castAndValidate rewrites the value in place; the id and username checks
 * only read, and return the first error or nullopt. The password check instead adds to an errors
 * object, so problems with both password fields can be reported together. Text lengths are counted
 * in code points, except for the email and record id limits, which count bytes.
 */
#include "validation.h"

#include <cmath>
#include <regex>

#include "api_error.h"

namespace zephion::service {

using nlohmann::json;

size_t utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) {
    // Continuation bytes look like 10xxxxxx and are skipped, so a code point counts once, at its
    // lead byte: "é" is C3 A9, and A9 & C0 is 80, which gives a length of 1.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

namespace {

constexpr size_t kMaxTextLength = 5000;

json blank() { return fieldError("validation_required", "Cannot be blank."); }

bool looksLikeEmail(const std::string& s) {
  static const std::regex re(
      R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$)");
  return s.size() <= 254 && std::regex_match(s, re);
}

// Null becomes empty text, which is what makes a required field fail on it. Numbers, arrays and
// objects become their JSON text, so 5 gives "5".
std::string textOf(const json& v) {
  if (v.is_null()) return "";
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return v.dump();
}

}  // namespace

double numberFrom(const json& v) {
  double d = 0;
  if (v.is_number()) {
    d = v.get<double>();
  } else if (v.is_boolean()) {
    d = v.get<bool>() ? 1 : 0;
  } else if (v.is_string()) {
    const std::string s = v.get<std::string>();
    char* end = nullptr;
    d = std::strtod(s.c_str(), &end);
    // Text left over after the number voids all of it: "12.5" gives 12.5, "12abc" gives 0.
    if (s.empty() || end == nullptr || *end != '\0') d = 0;
  }
  // strtod accepts "inf" and "nan" and turns "1e999" into infinity; JSON has no form for these, so
  // they become 0.
  return std::isfinite(d) ? d : 0;
}

std::optional<json> castAndValidate(const Field& f, json& v) {
  switch (f.type) {
    case FieldType::Number:
      v = numberFrom(v);
      return std::nullopt;
    case FieldType::Bool:
      if (v.is_string()) {
        const auto s = v.get<std::string>();
        // Strings outside this list are false, "yes" among them.
        v = s == "true" || s == "1" || s == "t" || s == "True" || s == "TRUE";
      } else if (v.is_number()) {
        v = v.get<double>() != 0;
      } else if (!v.is_boolean()) {
        v = false;
      }
      return std::nullopt;
    case FieldType::Json:
      return std::nullopt;
    case FieldType::Email:
      v = textOf(v);
      if (v.get<std::string>().empty()) {
        if (f.required) return blank();
        return std::nullopt;
      }
      if (!looksLikeEmail(v.get<std::string>())) {
        return fieldError("validation_is_email", "Must be a valid email address.");
      }
      return std::nullopt;
    default:
      v = textOf(v);
      if (v.get<std::string>().empty() && f.required) return blank();
      if (utf8Length(v.get<std::string>()) > kMaxTextLength) {
        return fieldError("validation_max_text_constraint",
                          "Must be no more than 5000 character(s).", {{"max", kMaxTextLength}});
      }
      return std::nullopt;
  }
}

std::optional<json> validateRecordId(const json& id) {
  if (!id.is_string()) return fieldError("validation_invalid_format", "Invalid value format.");
  const auto s = id.get<std::string>();
  // Two length checks give separate error codes; together they let through 15 bytes and nothing
  // else.
  if (s.size() < 15) {
    return fieldError("validation_min_text_constraint", "Must be at least 15 character(s).",
                      {{"min", 15}});
  }
  if (s.size() > 15) {
    return fieldError("validation_max_text_constraint", "Must be no more than 15 character(s).",
                      {{"max", 15}});
  }
  for (char c : s) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
      return fieldError("validation_invalid_format", "Invalid value format.");
    }
  }
  return std::nullopt;
}

std::optional<json> validateUsername(const json& values, const Collection& c) {
  if (c.field("username") == nullptr) return std::nullopt;
  // value() throws on an entry that isn't text, so the username must have been cast before this
  // call.
  const std::string u = values.value("username", "");
  if (u.empty()) return blank();
  const size_t n = utf8Length(u);
  if (n < 3 || n > 150) {
    return fieldError("validation_length_out_of_range", "The length must be between 3 and 150.",
                      {{"min", 3}, {"max", 150}});
  }
  // Unsigned matters: the bytes of a non-ASCII character are 0x80 and up and pass, while as
  // negative signed values they would fall under the 0x20 test.
  for (unsigned char ch : u) {
    if (ch <= 0x20 || ch == 0x7F) {
      return fieldError("validation_invalid_format", "Invalid value format.");
    }
  }
  return std::nullopt;
}

void validateNewPassword(const json& body, json& errors, bool creating) {
  // operator[] on a const object is undefined for a missing key, so contains is asked first.
  const json pw = body.contains("password") ? body["password"] : json(nullptr);
  const json confirm = body.contains("passwordConfirm") ? body["passwordConfirm"] : json(nullptr);
  const std::string p = pw.is_string() ? pw.get<std::string>() : "";
  if (p.empty()) {
    errors["password"] = blank();
  } else if (utf8Length(p) < 8) {
    errors["password"] = fieldError("validation_min_text_constraint",
                                    "Must be at least 8 character(s).", {{"min", 8}});
  } else if (utf8Length(p) > 71) {
    errors["password"] = fieldError("validation_max_text_constraint",
                                    "Must be less than 71 character(s).", {{"max", 71}});
  }
  const std::string cf = confirm.is_string() ? confirm.get<std::string>() : "";
  // A create with both fields empty reports both as blank; an update reports only the password.
  // Once a password is given, an empty confirmation is blank and a different one is a mismatch.
  if (cf.empty() && (creating || !p.empty())) {
    errors["passwordConfirm"] = blank();
  } else if (cf != p) {
    errors["passwordConfirm"] = fieldError("validation_values_mismatch", "Values don't match.");
  }
}

}  // namespace zephion::service
