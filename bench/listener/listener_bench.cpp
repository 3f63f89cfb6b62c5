// Latency of one sign-in listener: connect, send the redirect, read the whole reply.
// Starts the listeners one after another and prints p50 / p99 in milliseconds.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "auth_server/unique_fd.h"
#include "host/command_api.h"

namespace {

using Clock = std::chrono::steady_clock;

// Bytes until the reply's body is complete (by its Content-Length).
bool read_reply(int fd) {
  // Received bytes pile up here because one recv may stop anywhere, even inside the blank line
  // that ends the headers. The searches below therefore run again over the whole buffer after each
  // read.
  std::string got;
  char buf[4096];
  while (true) {
    const auto end = got.find("\r\n\r\n");
    if (end != std::string::npos) {
      const auto at = got.find("Content-Length: ");
      // A match past the header end belongs to the body and must not be taken as the length.
      if (at != std::string::npos && at < end) {
        // The 16 skips "Content-Length: ". With the blank line at offset 80 and a length of 120,
        // the reply is complete at 80 + 4 + 120 = 204 bytes.
        const size_t length = std::strtoul(got.c_str() + at + 16, nullptr, 10);
        if (got.size() >= end + 4 + length) return true;
      }
    }
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // A close or an error before the full length arrived fails the round.
    if (n <= 0) return false;
    got.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  zephion::HostSettings settings;
  std::mutex mutex;
  std::condition_variable cv;
  int finished = 0;
  std::vector<double> ms;

  for (int i = 0; i < rounds; ++i) {
    const std::string state = "bench-" + std::to_string(i);
    const int port = zephion::start_auth_listener(
        state, settings, [](const std::string&, const nlohmann::ordered_json&) {},
        [&] {
          // Shares the mutex with the wait at the end of the round, so the count cannot change
          // between that wait's check and its sleep.
          std::lock_guard lock(mutex);
          ++finished;
          cv.notify_all();
        });
    const std::string request = "GET /callback?state=" + state +
                                "&token=T HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n";

    // The clock starts once the listener is up and the request is built, so neither is part of the
    // figure; creating the socket is.
    const auto start = Clock::now();
    zephion::auth::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request.size()) ||
        !read_reply(fd.get())) {
      std::fprintf(stderr, "round %d: no complete reply\n", i);
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    fd.reset();

    std::unique_lock lock(mutex);
    // Round 0 waits for a count of 1, round 1 for 2, so no listener starts before the previous one
    // has reported its end. The predicate also covers a callback that ran before this line.
    cv.wait(lock, [&] { return finished == i + 1; });
  }

  std::sort(ms.begin(), ms.end());
  auto pct = [&](double p) {
    // With 200 samples p50 reads index 100 and p99 index 198; the min keeps p = 1 inside the
    // vector.
    return ms[std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())))];
  };
  std::printf("listener: %d rounds, connect to last byte: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
              rounds, pct(0.50), pct(0.99), ms.back());
  const bool ok = pct(0.99) <= 5.0;
  std::printf("listener: p99 target 5 ms: %s\n", ok ? "met" : "MISSED");
  return ok ? 0 : 1;
}
