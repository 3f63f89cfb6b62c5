#include "shell/json_parse.h"

#include <algorithm>

#include "shell/json_args.h"

namespace zephion {

namespace {

using nlohmann::json;

const void* storage_of(const json& object) { return object.get_ptr<const json::object_t*>(); }

// A DOM builder of our own: nlohmann's callback parser rescans the parent at every closing
// brace (quadratic in wide arrays), and its plain one folds repeated keys silently.
class Builder : public json::json_sax_t {
 public:
  Builder(std::size_t max_depth, RepeatedKeys* repeats)
      : max_depth_(max_depth), repeats_(repeats) {}
  json result;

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
    json& obj = *stack_.back();
    if (repeats_ && obj.contains(k)) repeats_->add(obj, k);
    key_ = std::move(k);
    return true;
  }
  bool parse_error(std::size_t position, const std::string& last_token,
                   const nlohmann::detail::exception& ex) override {
    throw json::parse_error::create(
        101, position, "syntax error near '" + last_token + "': " + ex.what(), nullptr);
  }

 private:
  std::size_t max_depth_;
  RepeatedKeys* repeats_;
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
    if (stack_.size() >= max_depth_) {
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

void RepeatedKeys::add(const json& object, std::string key) {
  auto& keys = keys_[storage_of(object)];
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
}

bool RepeatedKeys::repeated(const json& object, std::string_view key) const {
  if (!object.is_object()) return false;
  auto it = keys_.find(storage_of(object));
  if (it == keys_.end()) return false;
  return std::find(it->second.begin(), it->second.end(), key) != it->second.end();
}

json parse_call_json(std::string_view text, std::size_t max_depth, RepeatedKeys* repeats) {
  Builder builder(max_depth, repeats);
  json::sax_parse(text, &builder);
  return std::move(builder.result);
}

}  // namespace zephion
