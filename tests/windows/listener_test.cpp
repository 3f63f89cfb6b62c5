// The sign-in listener over Winsock: one redirect answered, the event sent, then closed.

#include <winsock2.h>
//
#include <gtest/gtest.h>
#include <ws2tcpip.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "host/command_api.h"

namespace zephion {
namespace {

// Runs the sign-in listener on a real loopback port, with exchange playing the browser and Events
// recording what the listener's callbacks report. A Winsock object has to exist before any socket
// call, so each test declares it first, which also destroys it last. Each test then starts a
// listener, sends requests or cancels it, and waits for the finished callback before its Events
// goes away.
class Winsock {
 public:
  Winsock() { WSAStartup(MAKEWORD(2, 2), &data_); }
  ~Winsock() { WSACleanup(); }

 private:
  WSADATA data_{};
};

// Sends `request` to 127.0.0.1:port and returns everything the listener answers.
std::string exchange(int port, const std::string& request) {
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<u_short>(port));
  std::string answer;
  // A refused connection leaves the answer empty, which is how a test sees that the port is
  // closed. Otherwise reading goes on until the listener closes its side or an error occurs.
  if (::connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
    ::send(s, request.data(), static_cast<int>(request.size()), 0);
    char buffer[4096];
    int got;
    while ((got = ::recv(s, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, got);
  }
  ::closesocket(s);
  return answer;
}

// The callbacks capture this object's address, so it must outlive the listener. The mutex guards
// payloads and finished. Tests read payloads without it only after wait_finished has returned
// true.
struct Events {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> payloads;
  bool finished = false;

  EventEmitter emitter() {
    return [this](const std::string& name, const nlohmann::ordered_json& payload) {
      std::lock_guard lock(mutex);
      payloads.push_back(name + " " + payload.dump());
      changed.notify_all();
    };
  }
  std::function<void()> on_finished() {
    return [this] {
      std::lock_guard lock(mutex);
      finished = true;
      // Notifying under the lock keeps the waiting test from returning and destroying the
      // condition variable during this call.
      changed.notify_all();
    };
  }
  bool wait_finished() {
    std::unique_lock lock(mutex);
    // The predicate covers a listener that finished before the wait began. After 10 seconds
    // without a finish the result is false.
    return changed.wait_for(lock, std::chrono::seconds(10), [this] { return finished; });
  }
};

TEST(WinsockListener, AnswersTheMatchingRedirectAndSendsTheEvent) {
  Winsock winsock;
  Events events;
  HostSettings settings;
  settings.site_url = "https://zephi.example";
  const int port = start_auth_listener("st4te", settings, events.emitter(), events.on_finished());
  ASSERT_GT(port, 0);
  const std::string answer =
      exchange(port, "GET /callback?state=st4te&code=c0de HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  ASSERT_TRUE(events.wait_finished());
  ASSERT_EQ(events.payloads.size(), 1u);
  // Compared as exact text, so key order and the explicit nulls for token and error count too.
  EXPECT_EQ(events.payloads[0],
            R"(zephi_auth_callback {"code":"c0de","token":null,"state":"st4te","error":null})");
  // One connection only: the port is closed now.
  EXPECT_EQ(exchange(port, "GET / HTTP/1.1\r\n\r\n"), "");
}

TEST(WinsockListener, WrongStateGetsTheFailurePageAndTheListenerWaitsOn) {
  Winsock winsock;
  Events events;
  const int port =
      start_auth_listener("expected", HostSettings{}, events.emitter(), events.on_finished());
  const std::string refused = exchange(port, "GET /callback?state=other&code=x HTTP/1.1\r\n\r\n");
  EXPECT_NE(refused.find("Security Check Failed"), std::string::npos) << refused;
  // A local process that connects first cannot spend the listener.
  const std::string answer = exchange(port, "GET /callback?state=expected&code=y HTTP/1.1\r\n\r\n");
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  ASSERT_TRUE(events.wait_finished());
  // One payload after two requests: the refused one must not have sent an event.
  ASSERT_EQ(events.payloads.size(), 1u);
  EXPECT_NE(events.payloads[0].find(R"("code":"y")"), std::string::npos);
}

TEST(WinsockListener, CancelEndsAWaitingListener) {
  Winsock winsock;
  Events events;
  start_auth_listener("s", HostSettings{}, events.emitter(), events.on_finished());
  // No request was sent, so only the cancel can bring about the finish awaited next.
  cancel_auth_listener();
  EXPECT_TRUE(events.wait_finished());
}

}  // namespace
}  // namespace zephion
