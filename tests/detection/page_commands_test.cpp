// A slow League check does not hold back the running-games poll the page makes meanwhile.
#include "host/page_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "fake_league_server.h"
#include "temp_tree.h"

namespace zephion {
namespace {

using Clock = std::chrono::steady_clock;
using testing::FakeLeagueServer;

struct Answer {
  bool ok = false;
  nlohmann::ordered_json value;
  Clock::time_point at;
};

TEST(PageCommands, RunningGamesPollAnswersWhileLeagueCheckWaitsOnSilentServer) {
  testing::TestCa ca("Zephion Test Root");
  testing::TempTree tree;
  HostSettings settings;
  settings.league_ca_file = tree.file("league-root.pem", ca.cert_pem());
  // Completes the TLS handshake, reads each request and never answers it.
  FakeLeagueServer server(ca.issue("rclient"), {{"/liveclientdata/gamestats", {200, "", true}},
                                                {"/liveclientdata/activeplayer", {200, "", true}},
                                                {"/liveclientdata/eventdata", {200, "", true}}});
  ASSERT_TRUE(server.listening());

  std::promise<Answer> league, games;
  {
    PageCommands commands(settings, [](const std::string&, const nlohmann::ordered_json&) {});
    const auto start = Clock::now();
    commands.call("check_league_live_game", nlohmann::json::object(),
                  [&](bool ok, nlohmann::ordered_json v) {
                    league.set_value({ok, std::move(v), Clock::now()});
                  });
    // Give the check time to reach the server before the poll is made.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto asked = Clock::now();
    commands.call("detect_running_games",
                  nlohmann::json{{"games", {{{"id", "none"}, {"executable", "NoSuchGame.exe"}}}}},
                  [&](bool ok, nlohmann::ordered_json v) {
                    games.set_value({ok, std::move(v), Clock::now()});
                  });
    auto games_answer = games.get_future().get();
    EXPECT_TRUE(games_answer.ok);
    EXPECT_EQ(games_answer.value, nlohmann::ordered_json::array());
    EXPECT_LT(games_answer.at - asked, std::chrono::milliseconds(1000));

    auto league_answer = league.get_future().get();
    EXPECT_TRUE(league_answer.ok);
    EXPECT_EQ(league_answer.value["is_in_game"], false);
    // The check itself still took its own time, and finished after the poll.
    EXPECT_GE(league_answer.at - start, std::chrono::milliseconds(1400));
    EXPECT_GT(league_answer.at, games_answer.at);
  }
  EXPECT_FALSE(server.paths().empty());
}

}  // namespace
}  // namespace zephion
