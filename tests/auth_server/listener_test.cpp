// The sign-in listener over real loopback sockets, driven through the command functions.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/command_api.h"
#include "loopback_client.h"

namespace zephion {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Records what the listeners emit and when each one ends.
class Recorder {
 public:
  // The returned function holds a bare pointer to this recorder, so a test must see its listener
  // finish before the recorder goes out of scope. The lock is needed because the listener calls it
  // while the test thread may be reading.
  EventEmitter emitter() {
    return [this](const std::string& event, const Json& payload) {
      std::lock_guard lock(mutex_);
      events_.emplace_back(event, payload);
    };
  }
  // Notifying under the lock keeps a woken waiter from returning, and so from destroying the
  // recorder, while notify_all is still using the condition variable.
  std::function<void()> on_finished() {
    return [this] {
      std::lock_guard lock(mutex_);
      ++finished_;
      changed_.notify_all();
    };
  }
  // The count is tested before sleeping, so a listener that ended earlier is not missed. Returns
  // false once the limit passes with too few finished.
  bool wait_finished(int count, std::chrono::milliseconds limit = 5s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return finished_ >= count; });
  }
  int finished() {
    std::lock_guard lock(mutex_);
    return finished_;
  }
  // Hands out a copy made under the lock, so the caller can inspect it while a listener is still
  // running.
  std::vector<std::pair<std::string, Json>> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int finished_ = 0;
  std::vector<std::pair<std::string, Json>> events_;
};

// The site address set here is the one the success page's button must link to.
HostSettings test_settings() {
  HostSettings s;
  s.site_url = "https://zephion.example/";
  return s;
}

// Written out in full so that the tests compare the reply byte for byte; a change to the page's
// wording must be made here as well.
const std::string kFailurePage =
    "<!DOCTYPE html><html><body style=\"background:#0b0c0e;color:#ef4444;font-family:sans-serif;"
    "text-align:center;padding:48px;\"><h2>Security Check Failed</h2><p style=\"color:#888;\">"
    "Invalid state. Please try again from Desktop.</p></body></html>";

// The link is inserted as given. The caller passes it already escaped, which keeps the expected
// escaping visible in the test.
std::string success_page_for(const std::string& escaped_href) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Zephion</title><style>"
         "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
         "background:#0b0c0e;color:#fff;font-family:sans-serif}.card{background:#13151b;border:"
         "1px solid #232733;border-radius:18px;padding:32px;max-width:360px;text-align:center}"
         ".badge{display:inline-block;padding:4px 12px;border-radius:999px;background:rgba(89,139,"
         "44,.2);color:#598B2C;font-size:12px;font-weight:700;margin-bottom:12px}h2{margin:0 0 8px;"
         "font-size:18px}p{margin:0 0 16px;color:#8d94a5;font-size:13px}.btn{display:inline-block;"
         "padding:8px 20px;border-radius:10px;background:#598B2C;color:#fff;text-decoration:none;"
         "font-weight:700;font-size:13px}</style></head><body><div class=\"card\"><span class=\""
         "badge\">Connected</span><h2>Authentication Successful</h2><p>You can return to Zephion "
         "Desktop.</p><a class=\"btn\" href=\"" +
         escaped_href +
         "\">Back to Zephion</a></div><script>window.addEventListener(\"load\",function(){"
         "setTimeout(function(){try{window.close()}catch(e){}},2000)})</script></body></html>";
}

// Header order and spelling count, since whole replies are compared. Content-Length is the body's
// size in bytes.
std::string response_with(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
         "Access-Control-Allow-Origin: *\r\nAccess-Control-Allow-Methods: GET, OPTIONS\r\n"
         "Content-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The insertion order below is the order in which an ordered_json prints its members, so it must
// stay code, token, state, error. Absent values are kept as null members, not left out.
Json payload(Json code, Json token, Json state, Json error) {
  Json p = Json::object();
  p["code"] = std::move(code);
  p["token"] = std::move(token);
  p["state"] = std::move(state);
  p["error"] = std::move(error);
  return p;
}

// Checks the expected text itself, without a listener, so an accidental edit to the copy above
// shows up here.
TEST(AuthListenerPages, FailurePageIsTheFixed239Bytes) { EXPECT_EQ(kFailurePage.size(), 239u); }

// One request and its expected outcome. Without an event the case expects the failure page, no
// emitted event and a listener that keeps waiting.
struct RequestCase {
  const char* name;
  std::string expected_state;
  std::string request;
  // Set when the state must match; the payload the page must receive.
  std::optional<Json> event;
};

// Marks a query key that did not appear. A key that appears without "=" gives an empty string
// instead.
const Json null = nullptr;

// Each row isolates one parsing rule. For repeated keys the last one counts: "state=A&state=S"
// matches S, and the reverse order does not. Values are compared as sent, so "a%20b" matches the
// state "a%20b" but not "a b".
std::vector<RequestCase> request_cases() {
  // Starts with a space, which ends the request target, so a row's query stops where its own text
  // stops.
  const std::string tail = " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: test\r\n\r\n";
  // The byte-level rows need care. The literals break before "b" because "\xfeb" would be read as
  // a single hex escape. The NUL row passes explicit lengths, 3 and 23 bytes, since a plain C
  // string would end at the NUL. In the last row "&state=S" starts at offset 12 + 5000 = 5012,
  // past the 4,096 bytes that are read.
  return {
      {"token_callback", "S", "GET /callback?state=S&token=T" + tail,
       payload(null, "T", "S", null)},
      {"code_and_error_in_any_order", "st", "GET /callback?error=e1&code=C9&state=st" + tail,
       payload("C9", null, "st", "e1")},
      {"other_state", "S", "GET /callback?state=X&token=T" + tail, std::nullopt},
      {"no_state", "S", "GET /callback?token=T" + tail, std::nullopt},
      {"state_is_a_prefix", "S1", "GET /callback?state=S" + tail, std::nullopt},
      {"later_repeat_wins_matching", "S", "GET /callback?state=A&state=S" + tail,
       payload(null, null, "S", null)},
      {"later_repeat_wins_mismatching", "S", "GET /callback?state=S&state=A" + tail, std::nullopt},
      {"key_without_equals_is_empty", "", "GET /callback?state&token=T" + tail,
       payload(null, "T", "", null)},
      {"key_without_equals_never_matches_real_state", "S", "GET /callback?state&token=T" + tail,
       std::nullopt},
      {"percent_encoding_is_not_decoded", "a b", "GET /callback?state=a%20b" + tail, std::nullopt},
      {"values_are_verbatim", "a%20b", "GET /callback?state=a%20b&token=x+y%2B=z" + tail,
       payload(null, "x+y%2B=z", "a%20b", null)},
      {"keys_are_case_sensitive", "S", "GET /callback?STATE=S&State=S" + tail, std::nullopt},
      {"unknown_keys_ignored", "S", "GET /callback?foo=1&state=S&bar" + tail,
       payload(null, null, "S", null)},
      {"query_ends_at_second_question_mark", "S", "GET /callback?token=T?state=S" + tail,
       std::nullopt},
      {"text_after_second_question_mark_ignored", "S", "GET /callback?state=S?token=T" + tail,
       payload(null, null, "S", null)},
      {"site_icon_path", "S", "GET /favicon.ico?state=S" + tail, payload(null, null, "S", null)},
      {"root_path", "S", "GET /?state=S" + tail, payload(null, null, "S", null)},
      {"any_method", "S", "POST /x?state=S" + tail + "body=1", payload(null, null, "S", null)},
      {"no_query", "S", "GET /callback" + tail, std::nullopt},
      {"query_in_a_header_is_not_read", "S", "GET /callback HTTP/1.1\r\nX: /?state=S\r\n\r\n",
       std::nullopt},
      {"no_line_feed_at_all", "S", "GET /?state=S&code=C", payload("C", null, "S", null)},
      {"bare_line_feed", "S", "GET\t/?state=S\nHost: x\n\n", payload(null, null, "S", null)},
      {"only_one_token", "S", "/?state=S" + tail, std::nullopt},
      {"unicode_space_separates_tokens", "S", "GET\u3000/?state=S\u00a0HTTP/1.1\r\n\r\n",
       payload(null, null, "S", null)},
      {"invalid_utf8_becomes_replacement_character", "S",
       "GET /?state=S&token=a\xff\xfe"
       "b" +
           tail,
       payload(null, "a\ufffd\ufffdb", "S", null)},
      {"cut_off_sequence_becomes_one_replacement_character", "S",
       "GET /?state=S&code=a\xe2\x82"
       "b" +
           tail,
       payload("a\ufffdb", null, "S", null)},
      {"nul_is_kept_as_a_character", std::string("S\0x", 3),
       std::string("GET /?state=S\0x&token=T", 23) + tail,
       payload(null, "T", std::string("S\0x", 3), null)},
      {"state_beyond_first_4096_bytes_is_not_seen", "S",
       "GET /?token=" + std::string(5000, 'x') + "&state=S" + tail, std::nullopt},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RequestCase. Failures then show the row's name.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class AuthListenerRequests : public ::testing::TestWithParam<RequestCase> {};

// Runs each row against a fresh listener. A matching state must bring the success page, one event
// and the listener's end; any other must bring the failure page and leave it running.
TEST_P(AuthListenerRequests, AnswersAndEmitsOnlyOnMatchingState) {
  const RequestCase& c = GetParam();
  Recorder rec;
  const int port =
      start_auth_listener(c.expected_state, test_settings(), rec.emitter(), rec.on_finished());
  const auto reply = testing::exchange(port, c.request);
  ASSERT_TRUE(reply.has_value()) << "no complete reply";
  // The reply can reach the client before the listener has finished, so the events are read only
  // after this wait.
  if (c.event) {
    ASSERT_TRUE(rec.wait_finished(1));
  }

  if (c.event) {
    EXPECT_EQ(*reply, response_with(success_page_for("https://zephion.example/")));
    const auto events = rec.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "zephi_auth_callback");
    // dump() keeps member order, so this also checks code, token, state, error.
    EXPECT_EQ(events[0].second.dump(), c.event->dump());
  } else {
    EXPECT_EQ(*reply, response_with(kFailurePage));
    EXPECT_TRUE(rec.events().empty());
    // Still waiting for the right one.
    EXPECT_EQ(rec.finished(), 0);
    // This listener would otherwise wait on and later call into a recorder that no longer exists,
    // so it is cancelled and its end awaited.
    cancel_auth_listener();
    ASSERT_TRUE(rec.wait_finished(1));
  }
}

// The row names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, AuthListenerRequests, ::testing::ValuesIn(request_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AuthListener, SiteUrlIsEscapedInsideTheButtonLink) {
  Recorder rec;
  HostSettings s = test_settings();
  // The address holds an ampersand, a quote and angle brackets, so that unescaped text would close
  // the href attribute and open a script element.
  s.site_url = "https://zephion.example/?a=1&b=\"><script>x</script>";
  const int port = start_auth_listener("S", s, rec.emitter(), rec.on_finished());
  const auto reply = testing::exchange(port, "GET /?state=S HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(reply.has_value());
  // Each special character becomes an entity, "&" to "&amp;" and the quote to "&quot;", while "?",
  // "=" and "/" stay as they are.
  EXPECT_EQ(*reply, response_with(success_page_for(
                        "https://zephion.example/?a=1&amp;b=&quot;&gt;&lt;script&gt;x&lt;/"
                        "script&gt;")));
  ASSERT_TRUE(rec.wait_finished(1));
}

TEST(AuthListener, EmptyRequestGetsFailurePageAndTheListenerWaitsOn) {
  Recorder rec;
  const int port = start_auth_listener("S", test_settings(), rec.emitter(), rec.on_finished());
  // Closing only the sending side gives the listener an end of input with no bytes, while this
  // side can still read the reply.
  auto fd = testing::connect_loopback(port);
  ASSERT_TRUE(fd);
  ::shutdown(fd.get(), SHUT_WR);
  EXPECT_EQ(testing::read_to_end(fd.get()), response_with(kFailurePage));
  // The second request goes to the same port, which shows that the empty one did not use the
  // listener up. A missing reply is an empty optional and fails the comparison too.
  EXPECT_EQ(testing::exchange(port, "GET /?state=S HTTP/1.1\r\n\r\n"),
            response_with(success_page_for("https://zephion.example/")));
  ASSERT_TRUE(rec.wait_finished(1));
  EXPECT_EQ(rec.events().size(), 1u);
}

TEST(AuthListener, SilentClientsHoldBackNeitherTheBrowserNorTheListener) {
  Recorder rec;
  const int port = start_auth_listener("S", test_settings(), rec.emitter(), rec.on_finished());
  // Local processes that connect and never write, one of them before the browser.
  std::vector<auth::UniqueFd> silent;
  // The descriptors stay in the vector so that the connections remain open and silent. Closing
  // them early would turn them into empty requests.
  for (int i = 0; i < 5; ++i) {
    silent.push_back(testing::connect_loopback(port));
    ASSERT_TRUE(silent.back());
  }
  // One answered with the failure page after the bounded wait, the listener still open.
  EXPECT_EQ(testing::read_to_end(silent[0].get(), 10s), response_with(kFailurePage));
  EXPECT_EQ(rec.finished(), 0);
  // The browser's request, split across segments, while others wait.
  auto browser = testing::connect_loopback(port);
  ASSERT_TRUE(browser);
  // The cut falls inside the key: a listener that parsed the first segment alone would see "sta",
  // find no state and send the failure page.
  testing::send_bytes(browser.get(), "GET /callback?sta");
  // The pause makes it likely that the two parts arrive in separate reads.
  std::this_thread::sleep_for(100ms);
  testing::send_bytes(browser.get(), "te=S&token=T HTTP/1.1\r\n\r\n");
  EXPECT_EQ(testing::read_to_end(browser.get()),
            response_with(success_page_for("https://zephion.example/")));
  ASSERT_TRUE(rec.wait_finished(1));
  EXPECT_EQ(rec.events().size(), 1u);
}

TEST(AuthListener, RequestArrivingAMomentAfterConnectIsRead) {
  Recorder rec;
  const int port = start_auth_listener("S", test_settings(), rec.emitter(), rec.on_finished());
  auto fd = testing::connect_loopback(port);
  ASSERT_TRUE(fd);
  // The connection is accepted long before its bytes come, so a listener that read once without
  // waiting would find nothing.
  std::this_thread::sleep_for(300ms);
  testing::send_bytes(fd.get(), "GET /callback?state=S&token=T HTTP/1.1\r\n\r\n");
  EXPECT_EQ(testing::read_to_end(fd.get()),
            response_with(success_page_for("https://zephion.example/")));
  ASSERT_TRUE(rec.wait_finished(1));
  EXPECT_EQ(rec.events().size(), 1u);
}

TEST(AuthListener, OversizedRequestStillGetsTheWholeReply) {
  // Browsers send every cookie they hold for 127.0.0.1; only the first 4,096 bytes are read,
  // and the unread rest must not make the reply get lost to a reset.
  Recorder rec;
  const int port = start_auth_listener("S", test_settings(), rec.emitter(), rec.on_finished());
  std::string request = "GET /callback?state=S&token=T HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  // Forty headers of about 413 bytes add some 16,500 bytes, roughly four times what is read.
  for (int i = 0; i < 40; ++i)
    request += "Cookie: c" + std::to_string(i) + "=" + std::string(400, 'v') + "\r\n";
  request += "\r\n";
  auto fd = testing::connect_loopback(port);
  ASSERT_TRUE(fd);
  testing::send_bytes(fd.get(), request);
  EXPECT_EQ(testing::read_to_end(fd.get()),
            response_with(success_page_for("https://zephion.example/")));
  ASSERT_TRUE(rec.wait_finished(1));
  EXPECT_EQ(rec.events().size(), 1u);
}

TEST(AuthListener, SecondConnectionIsRefusedAfterTheFirstIsAnswered) {
  Recorder rec;
  const int port = start_auth_listener("S", test_settings(), rec.emitter(), rec.on_finished());
  ASSERT_TRUE(testing::exchange(port, "GET /?state=S HTTP/1.1\r\n\r\n").has_value());
  // There is deliberately no wait before this: once the client has the full reply, the port must
  // already be closed.
  auto again = testing::connect_loopback(port);
  EXPECT_FALSE(again);
  // Relies on connect_loopback leaving the errno of the failed connect untouched.
  EXPECT_EQ(errno, ECONNREFUSED);
  ASSERT_TRUE(rec.wait_finished(1));
  EXPECT_EQ(rec.events().size(), 1u);
}

TEST(AuthListener, TwoListenersHaveOwnPortsAndStatesAndOneCancelStopsBoth) {
  Recorder rec;
  // Both listeners report to one recorder, so its finished count covers the two together.
  const int first = start_auth_listener("A", test_settings(), rec.emitter(), rec.on_finished());
  const int second = start_auth_listener("B", test_settings(), rec.emitter(), rec.on_finished());
  EXPECT_NE(first, second);
  // Time for a listener that does not really wait to end by mistake and be counted.
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(rec.finished(), 0) << "listeners must wait for a connection";

  cancel_auth_listener();
  // Two seconds instead of the default five, as a cancel should take effect promptly.
  ASSERT_TRUE(rec.wait_finished(2, 2s));
  for (int port : {first, second}) {
    auto fd = testing::connect_loopback(port);
    EXPECT_FALSE(fd) << port;
    EXPECT_EQ(errno, ECONNREFUSED);
  }
  EXPECT_TRUE(rec.events().empty());
}

TEST(AuthListener, EachOfTwoListenersChecksItsOwnState) {
  Recorder rec;
  const int a = start_auth_listener("A", test_settings(), rec.emitter(), rec.on_finished());
  const int b = start_auth_listener("B", test_settings(), rec.emitter(), rec.on_finished());
  // The state of a is sent to b. It must be refused there, although another running listener
  // expects it.
  EXPECT_EQ(testing::exchange(b, "GET /?state=A HTTP/1.1\r\n\r\n"), response_with(kFailurePage));
  EXPECT_EQ(testing::exchange(a, "GET /?state=A HTTP/1.1\r\n\r\n"),
            response_with(success_page_for("https://zephion.example/")));
  // Only a has ended at this point. The cancel below is what ends b, bringing the count to 2.
  ASSERT_TRUE(rec.wait_finished(1));
  EXPECT_EQ(rec.finished(), 1) << "b waits on for its own state";
  cancel_auth_listener();
  ASSERT_TRUE(rec.wait_finished(2));
  const auto events = rec.events();
  ASSERT_EQ(events.size(), 1u);
  // The single event must come from a; the refused request to b may not have emitted one.
  EXPECT_EQ(events[0].second["state"], "A");
}

TEST(AuthListener, CancelWithNoneRunningThenStartClearsTheFlag) {
  // Cancelling with nothing to cancel must be harmless, and doing it twice must not pile up.
  cancel_auth_listener();
  cancel_auth_listener();
  Recorder rec;
  const int port = start_auth_listener("S", test_settings(), rec.emitter(), rec.on_finished());
  // Leaves a leftover cancel enough time to show itself before the request is sent.
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(rec.finished(), 0) << "a cancel before the start must not stop it";
  EXPECT_TRUE(testing::exchange(port, "GET /?state=S HTTP/1.1\r\n\r\n").has_value());
  ASSERT_TRUE(rec.wait_finished(1));
  EXPECT_EQ(rec.events().size(), 1u);
}

TEST(AuthListener, IdleListenerClosesAfterItsLimit) {
  Recorder rec;
  HostSettings s = test_settings();
  // Replaces the default limit so that the test ends quickly.
  s.auth_idle_limit = 400ms;
  // Taken before the start, so the measured time includes the whole idle period and the lower
  // bound below holds even when threads are scheduled late. The steady clock ignores changes to
  // the system time.
  const auto started = std::chrono::steady_clock::now();
  const int port = start_auth_listener("S", s, rec.emitter(), rec.on_finished());
  ASSERT_TRUE(rec.wait_finished(1, 5s));
  EXPECT_GE(std::chrono::steady_clock::now() - started, 400ms);
  // Ending is not enough: the port must be closed too, so a late browser is refused rather than
  // left hanging.
  auto fd = testing::connect_loopback(port);
  EXPECT_FALSE(fd);
  EXPECT_EQ(errno, ECONNREFUSED);
  EXPECT_TRUE(rec.events().empty());
}

TEST(AuthListener, DefaultIdleLimitIsFiveMinutes) {
  // 5 * 60 * 1000 = 300,000 ms. Checked on a default-constructed object because the idle test
  // overrides the value.
  EXPECT_EQ(HostSettings{}.auth_idle_limit, std::chrono::milliseconds(300'000));
}

TEST(AuthListener, FailingEmitterStillAnswersAndEnds) {
  Recorder rec;
  // The emitter throws in place of recording. The browser must still get the success page and the
  // finish callback must still run, so the exception may not escape the listener.
  const int port = start_auth_listener(
      "S", test_settings(),
      [](const std::string&, const Json&) { throw std::runtime_error("page gone"); },
      rec.on_finished());
  EXPECT_EQ(testing::exchange(port, "GET /?state=S HTTP/1.1\r\n\r\n"),
            response_with(success_page_for("https://zephion.example/")));
  EXPECT_TRUE(rec.wait_finished(1));
}

TEST(AuthListener, StartFailsWithTheSystemErrorTextWhenNoSocketCanBeOpened) {
  rlimit saved{};
  // The old limit is kept because it applies to the whole process, and later tests need their
  // descriptors.
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // Allow exactly the descriptors already open, so the listener's socket is the first refused.
  const int next_fd = ::dup(0);
  // dup returns the lowest free number, which is the one the next socket would get.
  ASSERT_GE(next_fd, 0);
  ::close(next_fd);
  rlimit tight = saved;
  // The limit is one above the highest number allowed. If next_fd is 5, only 0 to 4 may be used,
  // and those are taken. Only the soft limit changes, so it can be raised again without
  // privileges.
  tight.rlim_cur = static_cast<rlim_t>(next_fd);
  Recorder rec;
  std::string message;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  // Both paths restore the limit before anything else, so the checks below run with descriptors
  // available.
  try {
    start_auth_listener("S", test_settings(), rec.emitter(), rec.on_finished());
    ::setrlimit(RLIMIT_NOFILE, &saved);
  } catch (const std::runtime_error& e) {
    ::setrlimit(RLIMIT_NOFILE, &saved);
    message = e.what();
  }
  // The message stays empty if the start does not throw, so this line also fails when the listener
  // starts after all.
  EXPECT_EQ(message, "Too many open files");
  // A listener started despite the error would have this long to finish and be counted.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(rec.finished(), 0) << "no listener may have been started";
}

}  // namespace
}  // namespace zephion
