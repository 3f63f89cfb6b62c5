#pragma once
// A stand-in for the game's local interface: certificates made at test time and a TLS
// server on 127.0.0.1:2999 that answers by path.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zephion::testing {

struct CertAndKey {
  std::string cert_pem;
  std::string key_pem;
};

// A certificate authority that issues server certificates.
class TestCa {
 public:
  explicit TestCa(const std::string& common_name);
  ~TestCa();
  TestCa(const TestCa&) = delete;
  TestCa& operator=(const TestCa&) = delete;

  const std::string& cert_pem() const { return cert_pem_; }
  // A leaf for `dns_name`, valid from now + not_before_s to now + not_after_s.
  CertAndKey issue(const std::string& dns_name, long not_before_s = -3600,
                   long not_after_s = 86400) const;

 private:
  struct Keys;
  std::unique_ptr<Keys> keys_;
  std::string cert_pem_;
};

struct Reply {
  int status = 200;
  std::string body;
  bool hang = false;       // read the request, then never answer
  bool no_length = false;  // no Content-Length: the body ends when the connection does
};

class FakeLeagueServer {
 public:
  static constexpr int kPort = 2999;
  enum class Mode {
    kAnswer,     // TLS, then answer each request by its path
    kSilentTcp,  // accept connections and never say anything
    kPlainHttp,  // answer in plain text, no TLS, then hang up
  };

  FakeLeagueServer(const CertAndKey& tls, std::map<std::string, Reply> routes,
                   Mode mode = Mode::kAnswer);
  ~FakeLeagueServer();
  FakeLeagueServer(const FakeLeagueServer&) = delete;
  FakeLeagueServer& operator=(const FakeLeagueServer&) = delete;

  bool listening() const { return listen_fd_ >= 0; }
  // The paths requested so far, in order.
  std::vector<std::string> paths() const;

 private:
  struct Tls;
  void serve();
  void answer(int fd);

  std::unique_ptr<Tls> tls_;
  std::map<std::string, Reply> routes_;
  Mode mode_;
  int listen_fd_ = -1;
  std::atomic_bool stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  std::vector<int> held_fds_;
  std::thread thread_;
};

}  // namespace zephion::testing
