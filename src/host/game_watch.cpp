/*
 * Two threads share the watch state under mutex_. The games thread polls processes on a schedule,
 * reports changed id lists and sets league_running_; that flag wakes the league thread, which
 * probes the match until it clears. Both release the lock around polls, probes and emits, so state
 * read before such a gap must be checked again after it.
 */
#include "host/game_watch.h"

namespace zephion {

GameWatch::GameWatch(EventEmitter emit, LeagueProbe probe, Timing timing,
                     std::filesystem::path proc_root)
    : emit_(std::move(emit)),
      probe_(std::move(probe)),
      timing_(timing),
      detector_(std::move(proc_root)),
      games_thread_([this] { games_loop(); }),
      league_thread_([this] { league_loop(); }) {}

GameWatch::~GameWatch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  games_wake_.notify_all();
  league_wake_.notify_all();
  games_thread_.join();
  league_thread_.join();
}

bool GameWatch::stop(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  games_wake_.notify_all();
  league_wake_.notify_all();
  return ended_.wait_until(lock, deadline, [this] { return loops_running_ == 0; });
}

void GameWatch::watch_games(std::vector<GameTarget> games) {
  std::lock_guard lock(mutex_);
  // Both watches share one poll schedule. Only a start from idle sets next_poll_, as the old value
  // may lie in the past and would cause a poll at once.
  const bool idle = !games_ && !league_executable_;
  games_ = std::move(games);
  report_next_ = true;
  if (idle) next_poll_ = std::chrono::steady_clock::now() + timing_.games;
  games_wake_.notify_all();
}

void GameWatch::unwatch_games() {
  std::lock_guard lock(mutex_);
  games_.reset();
  last_running_.reset();
}

void GameWatch::watch_league(std::string executable) {
  std::lock_guard lock(mutex_);
  const bool idle = !games_ && !league_executable_;
  league_executable_ = std::move(executable);
  if (idle) next_poll_ = std::chrono::steady_clock::now() + timing_.games;
  games_wake_.notify_all();
}

void GameWatch::unwatch_league() {
  std::lock_guard lock(mutex_);
  league_executable_.reset();
  league_running_ = false;
  // Clearing the last record here means unwatching sends no closing null; only League's process
  // ending does.
  last_league_ = nullptr;
  league_wake_.notify_all();
}

void GameWatch::games_loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!games_ && !league_executable_) {
      games_wake_.wait(lock);
      continue;
    }
    // A wake before the deadline only rechecks the state; it does not poll early.
    if (games_wake_.wait_until(lock, next_poll_) == std::cv_status::no_timeout) continue;
    // The following poll starts at least half a period after this one ends: with 5 s periods, a
    // poll due at 0 s and done at 4 s is followed at 6.5 s, not 5 s.
    poll_games(lock);
    // Late polls are not made up: the next one is a whole period away.
    next_poll_ =
        std::max(next_poll_ + timing_.games, std::chrono::steady_clock::now() + timing_.games / 2);
  }
  --loops_running_;
  ended_.notify_all();
}

void GameWatch::poll_games(std::unique_lock<std::mutex>& lock) {
  std::vector<GameTarget> targets = games_.value_or(std::vector<GameTarget>{});
  const std::size_t game_count = targets.size();
  if (league_executable_) targets.push_back({"", *league_executable_});

  lock.unlock();
  std::vector<std::string> ids;
  bool league_seen = false;
  {
    // The League target has the empty id, which no game has.
    auto found = detector_.poll(targets);
    for (auto& id : found) {
      // The size test holds only if the League target was appended, for example 3 games and 4
      // targets.
      if (id.empty() && game_count < targets.size()) {
        league_seen = true;
      } else {
        ids.push_back(std::move(id));
      }
    }
  }
  lock.lock();

  // The games may have been unwatched during the poll, in which case nothing is sent.
  if (games_ && (report_next_ || last_running_ != ids)) {
    report_next_ = false;
    last_running_ = ids;
    lock.unlock();
    emit_("zephi_running_games", nlohmann::ordered_json(ids));
    lock.lock();
  }
  const bool league_now = league_executable_.has_value() && league_seen;
  if (league_now != league_running_) {
    league_running_ = league_now;
    league_wake_.notify_all();
  }
}

void GameWatch::league_loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!league_running_) {
      if (!last_league_.is_null()) {
        last_league_ = nullptr;
        lock.unlock();
        emit_("zephi_league_live_game", nullptr);
        lock.lock();
        // The state may have changed during the emit, so it is checked again before waiting; a
        // notification sent meanwhile would otherwise be lost.
        continue;
      }
      league_wake_.wait(lock);
      continue;
    }
    lock.unlock();
    nlohmann::ordered_json record = probe_();
    lock.lock();
    if (stopping_) break;
    // A result is dropped if League ended or was unwatched during the probe.
    if (league_running_ && record != last_league_) {
      last_league_ = record;
      lock.unlock();
      emit_("zephi_league_live_game", record);
      lock.lock();
    }
    league_wake_.wait_for(lock, timing_.league, [this] { return stopping_ || !league_running_; });
  }
  --loops_running_;
  ended_.notify_all();
}

}  // namespace zephion
