#include "platform/shallow_json.h"

#include <string>
#include <utility>
#include <vector>

namespace zephion::platform {
namespace {

using nlohmann::json;

// Builds the document in one pass, skipping values nested deeper than the limit (with their
// keys). nlohmann's callback parser rescans the parent at every closing brace, which made a
// file of many games quadratic.
class ShallowBuilder : public json::json_sax_t {
 public:
  explicit ShallowBuilder(std::size_t max_depth) : max_depth_(max_depth) {}
  json result;

  bool null() override { return put(nullptr); }
  bool boolean(bool v) override { return put(v); }
  bool number_integer(number_integer_t v) override { return put(v); }
  bool number_unsigned(number_unsigned_t v) override { return put(v); }
  bool number_float(number_float_t v, const string_t&) override { return put(v); }
  bool string(string_t& v) override { return put(std::move(v)); }
  bool binary(binary_t&) override { return put(nullptr); }
  bool start_object(std::size_t) override { return open(json::object()); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    if (skipping_ == 0) key_ = std::move(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    failed_ = true;
    return false;
  }
  bool failed() const { return failed_; }

 private:
  std::size_t max_depth_;
  std::vector<json*> stack_;
  std::string key_;
  std::size_t skipping_ = 0;  // open containers below the depth limit
  bool failed_ = false;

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
    if (skipping_ > 0 || stack_.size() > max_depth_) {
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

json parse_json_shallow(std::string_view text, std::size_t max_depth) {
  ShallowBuilder builder(max_depth);
  json::sax_parse(text, &builder, json::input_format_t::json, /*strict=*/true);
  if (builder.failed()) return json(json::value_t::discarded);
  return std::move(builder.result);
}

}  // namespace zephion::platform
