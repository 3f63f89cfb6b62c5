#pragma once
// Decoding of command arguments. Failures carry the decoder's detail text, which the bridge
// wraps into "invalid args `KEY` for command `NAME`: DETAIL".
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/command_api.h"
#include "shell/json_args.h"
#include "shell/json_parse.h"

namespace zephion {

class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `repeats`, when known, names the keys the text repeated: a record that repeats one of its
// fields is refused.
std::string decode_string(const nlohmann::json& value);
bool decode_bool(const nlohmann::json& value);
std::vector<GameTarget> decode_game_targets(const nlohmann::json& value,
                                            const RepeatedKeys* repeats = nullptr);
std::vector<GameInstallTarget> decode_install_targets(const nlohmann::json& value,
                                                      const RepeatedKeys* repeats = nullptr);

// Finds and decodes the declared argument `key` of `command`; throws ArgsError with the
// whole rejection text when it is missing or `decode` refuses it.
template <typename Decode>
auto decode_argument(const nlohmann::json& args, const std::string& command, const char* key,
                     Decode decode) {
  auto it = args.is_object() ? args.find(key) : args.end();
  if (!args.is_object() || it == args.end()) {
    throw ArgsError(invalid_args_text(command, key, missing_key_detail(command, key)));
  }
  try {
    return decode(*it);
  } catch (const DecodeError& e) {
    throw ArgsError(invalid_args_text(command, key, e.what()));
  }
}

}  // namespace zephion
