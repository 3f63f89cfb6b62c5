/*
 * Runs bridge commands without a window, either one from the command line or one per input line,
 * and prints JSON lines. Both entry points create an InvokeSession, pass its context to
 * run_command, print the reply and then wait for listeners that are still live. Listener events go
 * through the same print, so they mix with replies by whole lines. The context's callbacks point
 * into the session, which is why the wait comes before it goes out of scope.
 */
#include "host/invoke_mode.h"

#include <condition_variable>
#include <istream>
#include <memory>
#include <mutex>
#include <ostream>

#include "host/bridge.h"
#include "host/json_text.h"

namespace zephion {

namespace {

using nlohmann::json;

// Serialises output lines (listener threads print events) and counts live listeners.
class InvokeSession {
 public:
  explicit InvokeSession(std::ostream& out) : out_(out) {}

  template <typename Json>
  void print(const Json& line) {
    std::lock_guard lock(out_mutex_);
    // Compact output keeps each value on one line, invalid UTF-8 is replaced instead of throwing,
    // and the flush lets a reader on a pipe see the line at once.
    out_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
  }

  CommandContext context(const HostSettings& settings) {
    return CommandContext{settings,
                          [this](const std::string& event, const nlohmann::ordered_json& payload) {
                            // ordered: the payload's members keep the order they were built in
                            print(nlohmann::ordered_json{{"event", event}, {"payload", payload}});
                          },
                          [this] {
                            {
                              // Counted before the listener starts, so one that ends immediately
                              // cannot take the count below zero.
                              std::lock_guard lock(count_mutex_);
                              ++live_listeners_;
                            }
                            return std::function<void()>([this] {
                              {
                                std::lock_guard lock(count_mutex_);
                                --live_listeners_;
                              }
                              listeners_done_.notify_all();
                            });
                          }};
  }

  void wait_for_listeners() {
    std::unique_lock lock(count_mutex_);
    // Returns at once when no listener was started.
    listeners_done_.wait(lock, [this] { return live_listeners_ == 0; });
  }

 private:
  std::ostream& out_;
  std::mutex out_mutex_;
  std::mutex count_mutex_;
  std::condition_variable listeners_done_;
  int live_listeners_ = 0;
};

}  // namespace

int invoke_one(const std::string& command, const std::string& args_json,
               const HostSettings& settings, std::ostream& out, std::ostream& err) {
  json args;
  try {
    args = parse_json_keeping_repeats(args_json);
  } catch (const json::exception& e) {
    err << "zephion: the arguments of --invoke are not valid JSON: " << e.what() << '\n';
    // Bad JSON exits with 2 before any command runs; a command that fails exits with 1.
    return 2;
  }
  InvokeSession session(out);
  const CommandReply reply = run_command(command, args, session.context(settings));
  // Prints the bare value, so only the exit code tells an error string from a result.
  session.print(reply.value);
  session.wait_for_listeners();
  return reply.ok ? 0 : 1;
}

int invoke_lines(std::istream& in, const HostSettings& settings, std::ostream& out) {
  InvokeSession session(out);
  const CommandContext ctx = session.context(settings);
  std::string line;
  while (std::getline(in, line)) {
    // The "\r" makes an empty line with a CRLF ending count as blank.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    json call;
    try {
      call = parse_json_keeping_repeats(line, /*wrapper_levels=*/1);
    } catch (const json::exception& e) {
      session.print(json{{"err", std::string("not valid JSON: ") + e.what()}});
      continue;
    }
    // The emptiness test must precede call[0]. ["greet"] and ["greet", {"name": "Ann"}] pass; a
    // third element is rejected.
    if (!call.is_array() || call.empty() || call.size() > 2 || !call[0].is_string()) {
      session.print(json{{"err", "expected a line [NAME, ARGS]"}});
      continue;
    }
    const json args = call.size() == 2 ? call[1] : json::object();
    const CommandReply reply = run_command(call[0].get<std::string>(), args, ctx);
    // The key carries the outcome, as in {"ok": ...} or {"err": ...}.
    session.print(nlohmann::ordered_json{{reply.ok ? "ok" : "err", reply.value}});
  }
  session.wait_for_listeners();
  // Failed lines do not change the exit code; each reports its own error.
  return 0;
}

}  // namespace zephion
