/*
 * Passes record changes to connected event streams. broadcast appends formatted events to each
 * matching client's queue, and the thread serving that stream collects them in next. One mutex
 * guards the client map, the stopping flag and the clients' fields, and one condition variable
 * wakes all waiting streams, which then recheck their own state.
 */
#include "realtime.h"

#include <algorithm>

#include "crypto.h"

namespace zephion::service {

std::string formatEvent(const std::string& clientId, const std::string& name,
                        const std::string& data) {
  // The blank line ends the event, so data must not contain line breaks; dump() without
  // indentation meets this.
  return "id:" + clientId + "\nevent:" + name + "\ndata:" + data + "\n\n";
}

std::shared_ptr<RealtimeClient> RealtimeHub::connect() {
  auto c = std::make_shared<RealtimeClient>();
  c->id = randomString(40, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
  // Queued before the client is registered, so the id is the first event the stream sends.
  c->queue.push_back(formatEvent(c->id, "PB_CONNECT", "{\"clientId\":\"" + c->id + "\"}"));
  std::lock_guard lock(mutex_);
  // A client that connects after shutdown is closed at once, so its first next call returns
  // nullopt.
  if (stopping_) c->closed = true;
  clients_[c->id] = c;
  return c;
}

void RealtimeHub::disconnect(const std::string& clientId) {
  std::lock_guard lock(mutex_);
  auto it = clients_.find(clientId);
  if (it == clients_.end()) return;
  // The stream holds its own shared_ptr, so erasing the map entry alone would not stop it; the
  // flag does.
  it->second->closed = true;
  clients_.erase(it);
  wake_.notify_all();
}

SubscribeResult RealtimeHub::subscribe(const std::string& clientId, const Auth& auth,
                                       std::vector<std::string> subscriptions) {
  std::lock_guard lock(mutex_);
  auto it = clients_.find(clientId);
  if (it == clients_.end()) return SubscribeResult::UnknownClient;
  auto& c = *it->second;
  // Once bound to a signed-in identity, a client accepts calls from that identity only. A guest
  // binding can still be upgraded by a later signed-in call.
  if (c.auth && c.auth->signedIn() && !c.auth->sameAs(auth)) {
    return SubscribeResult::AuthMismatch;
  }
  if (auth.signedIn() || !c.auth) c.auth = auth;
  // Replaces the whole list, so an empty one unsubscribes from everything.
  c.subscriptions = std::move(subscriptions);
  return SubscribeResult::Ok;
}

namespace {

// "users/abc?options=..." -> collection "users", record "abc".
bool topicMatches(const std::string& topic, const Collection& c, const std::string& recordId,
                  bool& wildcard) {
  std::string base = topic.substr(0, topic.find('?'));
  auto slash = base.find('/');
  if (slash == std::string::npos) return false;
  const std::string coll = base.substr(0, slash);
  const std::string rec = base.substr(slash + 1);
  if (coll != c.name && coll != c.id) return false;
  wildcard = rec == "*";
  return wildcard || rec == recordId;
}

}  // namespace

void RealtimeHub::broadcast(const RecordChange& change) {
  const Collection& c = *change.collection;
  const std::string recordId = change.record.value("id", "");
  std::lock_guard lock(mutex_);
  bool any = false;
  for (auto& [id, client] : clients_) {
    const Auth auth = client->auth.value_or(Auth{});
    for (const auto& topic : client->subscriptions) {
      bool wildcard = false;
      if (!topicMatches(topic, c, recordId, wildcard)) continue;
      const Rule& rule = wildcard ? c.listRule : c.viewRule;
      if (!passesRule(rule, change.record, auth)) continue;
      nlohmann::json data = {{"action", change.action},
                             {"record", visibleRecord(c, change.record, auth)}};
      // The event name is the topic as subscribed, including any query part.
      client->queue.push_back(formatEvent(client->id, topic, data.dump()));
      any = true;
    }
  }
  if (any) wake_.notify_all();
}

std::optional<std::string> RealtimeHub::next(const std::shared_ptr<RealtimeClient>& client,
                                             std::chrono::steady_clock::duration idle,
                                             const std::function<bool()>& peerGone,
                                             std::chrono::steady_clock::duration checkEvery,
                                             bool* gone) {
  if (gone != nullptr) *gone = false;
  const auto deadline = std::chrono::steady_clock::now() + idle;
  std::unique_lock lock(mutex_);
  auto ready = [&] { return stopping_ || client->closed || !client->queue.empty(); };
  while (!ready()) {
    const auto now = std::chrono::steady_clock::now();
    // An idle timeout returns nullopt with gone still false, so the caller can end the stream
    // normally.
    if (now >= deadline) return std::nullopt;
    // Without pings on the wire, a vanished reader is only seen by looking at its socket.
    const auto wake = peerGone ? std::min(deadline, now + checkEvery) : deadline;
    if (wake_.wait_until(lock, wake, ready)) break;
    // Runs with the mutex held, so peerGone must be quick and must not call back into the hub.
    if (peerGone && peerGone()) {
      if (gone != nullptr) *gone = true;
      return std::nullopt;
    }
  }
  // Closing wins over pending events: whatever is still queued is not delivered.
  if (stopping_ || client->closed) return std::nullopt;
  std::string out;
  // Takes all waiting events in one go, so a single write may carry several.
  while (!client->queue.empty()) {
    out += client->queue.front();
    client->queue.pop_front();
  }
  return out;
}

void RealtimeHub::shutdown() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  for (auto& [id, c] : clients_) c->closed = true;
  wake_.notify_all();
}

}  // namespace zephion::service
