#pragma once
// The command bridge: picks a command by name, decodes its arguments, runs it and produces
// exactly one reply (a JSON value, or an error string).
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "host/command_api.h"
#include "shell/json_parse.h"

namespace zephion {

struct CommandReply {
  bool ok = false;
  // Ordered, so records keep their member order on the way to the page and to stdout.
  nlohmann::ordered_json value;  // the result, or the error string when !ok

  static CommandReply success(nlohmann::ordered_json v) { return {true, std::move(v)}; }
  static CommandReply failure(std::string message) { return {false, std::move(message)}; }
};

struct CommandContext {
  const HostSettings& settings;
  EventEmitter emit;
  // Called when a sign-in listener is about to start; returns what the listener runs when it
  // has ended. Lets `--invoke` wait for its listeners. May be empty.
  std::function<std::function<void()>()> track_listener;
  // The keys the arguments' text repeated, when it was parsed by the host. May be null.
  const RepeatedKeys* repeats = nullptr;
};

// `args` is the arguments object of the call (anything else counts as an empty object).
CommandReply run_command(const std::string& name, const nlohmann::json& args,
                         const CommandContext& ctx);

// The lane a page call of `name` runs in: its own name, one shared lane for the sign-in
// listener's start and cancel (a cancel must not overtake the start before it), and one
// for names the bridge does not know, so the page cannot start threads at will.
std::string command_lane(const std::string& name);

// The greeting `greet` replies with.
std::string greeting_for(const std::string& name);

}  // namespace zephion
