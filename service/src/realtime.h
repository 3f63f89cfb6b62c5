#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "access.h"
#include "record_store.h"

namespace zephion::service {

// One server-sent-events connection: its subscriptions, its auth and its outgoing queue.
struct RealtimeClient {
  std::string id;
  std::optional<Auth> auth;  // bound by the first authorised subscription call
  std::vector<std::string> subscriptions;
  std::deque<std::string> queue;  // formatted events waiting to be written
  bool closed = false;
};

enum class SubscribeResult { Ok, UnknownClient, AuthMismatch };

class RealtimeHub {
 public:
  std::shared_ptr<RealtimeClient> connect();
  void disconnect(const std::string& clientId);
  SubscribeResult subscribe(const std::string& clientId, const Auth& auth,
                            std::vector<std::string> subscriptions);
  void broadcast(const RecordChange& change);
  // Blocks until an event is ready, the client is closed, `idle` passes, or `peerGone` (asked
  // every `checkEvery`) says the reader went away. Returns the next event text, or nullopt when
  // the stream should end; `gone` tells the last case apart.
  std::optional<std::string> next(
      const std::shared_ptr<RealtimeClient>& client, std::chrono::steady_clock::duration idle,
      const std::function<bool()>& peerGone = {},
      std::chrono::steady_clock::duration checkEvery = std::chrono::seconds(1),
      bool* gone = nullptr);
  void shutdown();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::string, std::shared_ptr<RealtimeClient>> clients_;
  bool stopping_ = false;
};

std::string formatEvent(const std::string& clientId, const std::string& name,
                        const std::string& data);

}  // namespace zephion::service
