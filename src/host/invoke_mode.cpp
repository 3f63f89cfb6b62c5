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

enum class LineRead { kLine, kTooLong, kEnd };

// One line without its "\n". A line longer than kMaxCallTextBytes is read off and dropped as
// it comes, so it never has to fit in memory.
LineRead read_call_line(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  bool any = false;
  bool too_long = false;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      if (!any) return LineRead::kEnd;
      break;
    }
    any = true;
    if (c == '\n') break;
    if (line.size() < kMaxCallTextBytes) {
      line.push_back(static_cast<char>(c));
    } else {
      too_long = true;
      line.clear();
      line.shrink_to_fit();
    }
  }
  if (too_long) return LineRead::kTooLong;
  return LineRead::kLine;
}

}  // namespace

int invoke_one(const std::string& command, const std::string& args_json,
               const HostSettings& settings, std::ostream& out, std::ostream& err) {
  ParsedArguments args;
  try {
    args = parse_json_keeping_repeats(args_json);
  } catch (const json::exception& e) {
    err << "zephion: the arguments of --invoke are not valid JSON: " << e.what() << '\n';
    return 2;
  }
  InvokeSession session(out);
  CommandContext ctx = session.context(settings);
  ctx.repeats = &args.repeats;
  const CommandReply reply = run_command(command, args.value, ctx);
  session.print(reply.value);
  session.wait_for_listeners();
  return reply.ok ? 0 : 1;
}

int invoke_lines(std::istream& in, const HostSettings& settings, std::ostream& out) {
  InvokeSession session(out);
  const CommandContext base = session.context(settings);
  std::string line;
  for (LineRead read; (read = read_call_line(in, line)) != LineRead::kEnd;) {
    if (read == LineRead::kTooLong) {
      session.print(json{{"err", "the line is longer than 16 MiB; it was not read"}});
      continue;
    }
    ParsedArguments call;
    try {
      call = parse_json_keeping_repeats(line, /*wrapper_levels=*/1);
    } catch (const json::exception& e) {
      session.print(json{{"err", std::string("not valid JSON: ") + e.what()}});
      continue;
    }
    json& value = call.value;
    if (!value.is_array() || value.empty() || value.size() > 2 || !value[0].is_string()) {
      session.print(json{{"err", "expected a line [NAME, ARGS]"}});
      continue;
    }
    // Moved, not copied: the repeated keys are known by where the objects are.
    const json args = value.size() == 2 ? std::move(value[1]) : json::object();
    CommandContext ctx = base;
    ctx.repeats = &call.repeats;
    const CommandReply reply = run_command(value[0].get<std::string>(), args, ctx);
    session.print(nlohmann::ordered_json{{reply.ok ? "ok" : "err", reply.value}});
  }
  session.wait_for_listeners();
  return 0;
}

}  // namespace zephion
