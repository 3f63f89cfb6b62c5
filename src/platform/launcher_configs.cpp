/*
 * Pulls Wine prefix paths and folders out of launcher settings passed in as text. The JSON readers
 * parse through parse_launcher_json and pick members with string_member. The YAML readers hand a
 * fixed key path to yaml_text_at, which walks libyaml's events with a small stack instead of
 * building a tree, and which finds nothing on Windows. Both kinds share the nesting limit
 * kMaxDepth.
 */
#include "platform/launcher_configs.h"

#if !defined(_WIN32)
#include <yaml.h>
#endif

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/shallow_json.h"

namespace zephion::platform {
namespace {

using nlohmann::json;

// Deeper nesting than any launcher writes is dropped while parsing, so a hostile file costs
// no deep recursion later.
constexpr int kMaxDepth = 32;

// A missing key, a value of another type and an empty string all give nullopt, so callers need one
// test only. is_string() has to come before get_ref, which throws on a type mismatch.
std::optional<std::string> string_member(const json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  const auto& text = it->get_ref<const std::string&>();
  if (text.empty()) return std::nullopt;
  return text;
}

#if !defined(_WIN32)
// libyaml keeps a pointer into the text, not a copy, so the text must outlive the parser.
class YamlParser {
 public:
  explicit YamlParser(std::string_view text) {
    ok_ = yaml_parser_initialize(&parser_) != 0;
    if (ok_) {
      yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()),
                                   text.size());
    }
  }
  YamlParser(const YamlParser&) = delete;
  YamlParser& operator=(const YamlParser&) = delete;
  ~YamlParser() {
    if (ok_) yaml_parser_delete(&parser_);
  }
  bool ok() const { return ok_; }
  yaml_parser_t* get() { return &parser_; }

 private:
  yaml_parser_t parser_{};
  bool ok_ = false;
};

// valid is set only once yaml_parser_parse has filled the event, so a failed parse leaves nothing
// to delete. The destructor frees the event on early returns too.
struct Event {
  yaml_event_t event{};
  bool valid = false;
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    if (valid) yaml_event_delete(&event);
  }
};

#endif

}  // namespace

json parse_launcher_json(std::string_view text) { return parse_json_shallow(text, kMaxDepth); }

std::optional<std::string> lutris_game_prefix(std::string_view yml_text) {
  return yaml_text_at(yml_text, {"game", "prefix"});
}

std::optional<std::string> bottles_custom_folder(std::string_view yml_text) {
  return yaml_text_at(yml_text, {"custom_bottles_path"});
}

// Compares the open key path with keys at each scalar value. For {"game", "prefix"} and the text
// "game: {prefix: /p}", the outer mapping's frame gets the key game, the inner one's gets prefix,
// and /p then meets two matching frames and is returned. The first non-empty match ends the parse,
// so the text after it is not checked.
std::optional<std::string> yaml_text_at(std::string_view yml_text,
                                        std::initializer_list<std::string_view> keys) {
#if defined(_WIN32)
  // Only the Linux launchers write YAML.
  (void)yml_text;
  (void)keys;
  return std::nullopt;
#else
  const std::vector<std::string_view> path(keys);
  YamlParser parser(yml_text);
  if (!parser.ok()) return std::nullopt;
  // One frame per open mapping or sequence: whether a mapping waits for a key, and the
  // key path leading to it.
  struct Frame {
    bool mapping;
    bool want_key = true;
    std::string key;
  };
  std::vector<Frame> stack;
  auto at_path = [&] {
    // The depth must be equal, so an item of a list under the wanted key does not match.
    if (stack.size() != path.size()) return false;
    for (size_t i = 0; i < path.size(); ++i) {
      if (!stack[i].mapping || stack[i].key != path[i]) return false;
    }
    return true;
  };
  // Once a value is complete, the enclosing mapping expects a key again; without this the next key
  // would be taken for a value.
  auto value_done = [&] {
    if (!stack.empty() && stack.back().mapping) stack.back().want_key = true;
  };
  while (true) {
    Event e;
    if (!yaml_parser_parse(parser.get(), &e.event)) return std::nullopt;
    e.valid = true;
    switch (e.event.type) {
      case YAML_STREAM_END_EVENT:
      case YAML_DOCUMENT_END_EVENT:  // the first document only
        return std::nullopt;
      case YAML_MAPPING_START_EVENT:
      case YAML_SEQUENCE_START_EVENT:
        // With 32 collections open, the start of a 33rd ends the search.
        if (stack.size() >= kMaxDepth) return std::nullopt;
        stack.push_back({e.event.type == YAML_MAPPING_START_EVENT, true, {}});
        break;
      case YAML_MAPPING_END_EVENT:
      case YAML_SEQUENCE_END_EVENT:
        // Pop first: value_done must act on the parent, not on the collection just closed.
        if (!stack.empty()) stack.pop_back();
        value_done();
        break;
      case YAML_SCALAR_EVENT: {
        std::string text(reinterpret_cast<const char*>(e.event.data.scalar.value),
                         e.event.data.scalar.length);
        if (!stack.empty() && stack.back().mapping && stack.back().want_key) {
          stack.back().key = std::move(text);
          stack.back().want_key = false;
        } else {
          if (at_path() && !text.empty()) return text;
          value_done();
        }
        break;
      }
      case YAML_ALIAS_EVENT:
        // Aliases are not expanded. One used as a key clears the stored key, so that the previous
        // key cannot match the value that follows.
        if (!stack.empty() && stack.back().mapping && stack.back().want_key) {
          stack.back().want_key = false;
          stack.back().key.clear();
        } else {
          value_done();
        }
        break;
      default:
        break;
    }
  }
#endif
}

// Entries without a usable winePrefix are skipped, and a prefix shared by two games appears twice.
std::vector<std::string> heroic_game_prefixes(std::string_view json_text) {
  std::vector<std::string> out;
  json doc = parse_launcher_json(json_text);
  if (!doc.is_object()) return out;
  for (const auto& [key, game] : doc.items()) {
    // "version" and "explicit" sit beside the games.
    if (auto prefix = string_member(game, "winePrefix")) out.push_back(*prefix);
  }
  return out;
}

HeroicDefaults heroic_defaults(std::string_view json_text) {
  HeroicDefaults out;
  json doc = parse_launcher_json(json_text);
  if (!doc.is_object()) return out;
  auto it = doc.find("defaultSettings");
  if (it == doc.end()) return out;
  out.wine_prefix = string_member(*it, "winePrefix");
  out.prefix_folder = string_member(*it, "defaultWinePrefix");
  return out;
}

}  // namespace zephion::platform
