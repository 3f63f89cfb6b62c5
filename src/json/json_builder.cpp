/*
 * Turns JSON text into a value tree through nlohmann's SAX interface. The parser calls a handler
 * for each token; scalars and containers are written straight into the innermost open container,
 * so nothing is copied or rescanned when it closes. Both ways of stopping early leave an error
 * behind, which the entry function turns into a discarded value.
 */
#include "json/json_builder.h"

#include <utility>
#include <vector>

namespace zephion {

namespace {

using nlohmann::json;

class Builder : public json::json_sax_t {
 public:
  explicit Builder(const JsonBuildOptions& options) : options_(options) {}
  json result;
  std::optional<JsonBuildError> error;

  bool null() override { return put(nullptr); }
  bool boolean(bool v) override { return put(v); }
  bool number_integer(number_integer_t v) override { return put(v); }
  bool number_unsigned(number_unsigned_t v) override { return put(v); }
  bool number_float(number_float_t v, const string_t&) override { return put(v); }
  bool string(string_t& v) override { return put(std::move(v)); }
  bool binary(binary_t& v) override { return put(json::binary(v)); }
  bool start_object(std::size_t) override { return open(json::object()); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    if (skipping_ > 0) return true;
    const json& object = *stack_.back();
    if (options_.on_repeated_key && object.contains(k)) options_.on_repeated_key(object, k);
    key_ = std::move(k);
    return true;
  }
  bool parse_error(std::size_t position, const std::string& last_token,
                   const nlohmann::detail::exception& ex) override {
    error = JsonBuildError{position, "syntax error near '" + last_token + "': " + ex.what()};
    return false;
  }

 private:
  const JsonBuildOptions& options_;
  // Pointers into `result`, outermost first. Only the last container grows, so an array that
  // reallocates never moves one that is still open.
  std::vector<json*> stack_;
  // One key is enough: `slot()` uses it before a nested object's keys can overwrite it.
  std::string key_;
  std::size_t skipping_ = 0;  // open containers below the depth limit

  json* slot() {
    if (stack_.empty()) return &result;
    json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(nullptr);
      return &parent.back();
    }
    return &parent[key_];
  }
  bool put(json v) {
    if (skipping_ == 0) *slot() = std::move(v);
    return true;
  }
  bool open(json v) {
    // With `max_open` 2, `[[[1],2]]` becomes `[[2]]`: the third array meets a full stack and is
    // skipped. `slot()` is not called for it, so no null or empty key stays behind.
    if (skipping_ > 0 || stack_.size() >= options_.max_open) {
      if (options_.too_deep == JsonBuildOptions::TooDeep::kFail) {
        // The SAX interface tells no position outside its own errors.
        error = JsonBuildError{0, options_.too_deep_message};
        return false;
      }
      ++skipping_;
      return true;
    }
    json* s = slot();
    *s = std::move(v);
    stack_.push_back(s);
    return true;
  }
  bool close() {
    if (skipping_ > 0) {
      --skipping_;
    } else if (!stack_.empty()) {
      stack_.pop_back();
    }
    return true;
  }
};

}  // namespace

JsonBuild build_json(std::string_view text, const JsonBuildOptions& options) {
  Builder builder(options);
  json::sax_parse(text, &builder, json::input_format_t::json, /*strict=*/true);
  // The parser's own result is not needed, since each callback that returns false sets `error`
  // first.
  if (builder.error) return {json(json::value_t::discarded), std::move(builder.error)};
  return {std::move(builder.result), std::nullopt};
}

}  // namespace zephion
