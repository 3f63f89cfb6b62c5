#pragma once
// `--invoke`: run bridge commands without a window, replies and events as JSON lines.
#include <iosfwd>
#include <string>

#include "host/command_api.h"

namespace zephion {

// One command; prints its reply (exit 0) or its rejection string (exit 1), then waits for
// every sign-in listener it started, printing their events.
int invoke_one(const std::string& command, const std::string& args_json,
               const HostSettings& settings, std::ostream& out, std::ostream& err);

// [NAME, ARGS] lines from `in`; one {"ok": VALUE} / {"err": STRING} line each.
int invoke_lines(std::istream& in, const HostSettings& settings, std::ostream& out);

}  // namespace zephion
