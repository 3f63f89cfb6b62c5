/*
 * Builds a JSON document from parser callbacks, writing each value through slot(), which finds its
 * place in the innermost open container. Opening an object or array pushes a pointer to it and
 * closing pops it. Those pointers stay valid because only the innermost container grows, and it
 * has no open child while it does. A repeated key keeps its last value and leaves a record of its
 * name.
 */
#include "host/json_text.h"

#include <string>
#include <vector>

namespace zephion {

namespace {

using nlohmann::json;

// A DOM-building SAX handler; nlohmann's own builder silently overwrites repeated keys.
class RepeatAwareBuilder : public json::json_sax_t {
 public:
  explicit RepeatAwareBuilder(std::size_t wrapper_levels) : wrapper_levels_(wrapper_levels) {}
  json result;

  bool null() override { return put(nullptr); }
  bool boolean(bool v) override { return put(v); }
  bool number_integer(number_integer_t v) override { return put(v); }
  bool number_unsigned(number_unsigned_t v) override { return put(v); }
  bool number_float(number_float_t v, const string_t&) override { return put(v); }
  bool string(string_t& v) override { return put(v); }
  bool binary(binary_t& v) override { return put(json::binary(v)); }
  bool start_object(std::size_t) override { return open(json::object()); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    json& obj = *stack_.back();
    // {"a":1,"a":2} ends with a = 2 and the marker list ["a"]; a third "a" would add the name
    // again.
    if (obj.contains(k)) obj[kRepeatedKeysMarker].push_back(k);
    key_ = k;
    return true;
  }
  bool parse_error(std::size_t position, const std::string& last_token,
                   const nlohmann::detail::exception& ex) override {
    throw json::parse_error::create(
        101, position, "syntax error near '" + last_token + "': " + ex.what(), nullptr);
  }

 private:
  std::size_t wrapper_levels_;
  std::vector<json*> stack_;
  std::string key_;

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
    *slot() = std::move(v);
    return true;
  }
  bool open(json v) {
    // The size is taken before this container is pushed, so with wrapper_levels 1 the outer line
    // array uses up the extra level.
    if (stack_.size() >= kMaxArgumentNesting + wrapper_levels_) {
      throw json::parse_error::create(
          101, 0, "arguments nested deeper than " + std::to_string(kMaxArgumentNesting) + " levels",
          nullptr);
    }
    json* s = slot();
    *s = std::move(v);
    stack_.push_back(s);
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }
};

}  // namespace

json parse_json_keeping_repeats(std::string_view text, std::size_t wrapper_levels) {
  RepeatAwareBuilder builder(wrapper_levels);
  // Failures leave as exceptions from the handler, so the returned bool is not needed.
  json::sax_parse(text, &builder);
  return std::move(builder.result);
}

}  // namespace zephion
