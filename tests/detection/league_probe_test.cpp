// The League probe against a TLS server of the test's own on 127.0.0.1:2999.

#include "detection/league_probe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "fake_league_server.h"
#include "host/command_api.h"
#include "program_run.h"
#include "temp_tree.h"

namespace zephion::detection {
namespace {

using testing::FakeLeagueServer;
using testing::Reply;
using Clock = std::chrono::steady_clock;

constexpr const char* kStats = "/liveclientdata/gamestats";
constexpr const char* kPlayer = "/liveclientdata/activeplayer";
constexpr const char* kEvents = "/liveclientdata/eventdata";
constexpr const char* kPlayers = "/liveclientdata/playerlist";

const std::string kUnknown =
    R"({"is_in_game":false,"game_time":0.0,"player_name":null,"game_mode":null,)"
    R"("is_victory":false,"is_defeat":false,"kills":0,"deaths":0,"assists":0,)"
    R"("creep_score":null,"current_gold":null,"level":null,"champion":null,"match_phase":null})";

// The live figures after the nine original keys, as JSON text.
struct Live {
  std::string phase;
  std::string level = "null";
  std::string kda = R"("kills":0,"deaths":0,"assists":0)";
  std::string creep_score = "null";
  std::string gold = "null";
  std::string champion = "null";
};

std::string record(bool in_game, const std::string& time, const std::string& name,
                   const std::string& mode, bool win, bool lose, const Live& live) {
  auto b = [](bool v) { return v ? "true" : "false"; };
  return std::string(R"({"is_in_game":)") + b(in_game) + R"(,"game_time":)" + time +
         R"(,"player_name":)" + name + R"(,"game_mode":)" + mode + R"(,"is_victory":)" + b(win) +
         R"(,"is_defeat":)" + b(lose) + "," + live.kda + R"(,"creep_score":)" + live.creep_score +
         R"(,"current_gold":)" + live.gold + R"(,"level":)" + live.level + R"(,"champion":)" +
         live.champion + R"(,"match_phase":)" + live.phase + "}";
}

const Live kLoading{R"("loading")"};
const Live kPlaying{R"("in_progress")"};
const Live kEnded{R"("ended")"};

// The two authorities are shared by the whole suite, while each test gets its own temporary tree
// and settings. The settings trust ca_ alone, so a certificate from other_ca_ plays the stranger.
class LeagueProbe : public ::testing::Test {
 protected:
  // Runs once, before the first fixture is constructed; the constructor relies on that when it
  // reads ca_.
  static void SetUpTestSuite() {
    ca_ = new testing::TestCa("Zephion Test Root");
    other_ca_ = new testing::TestCa("Somebody Else");
  }
  static void TearDownTestSuite() {
    delete ca_;
    delete other_ca_;
  }

  // tree_ is declared before settings_, so both exist by the time this body writes the root
  // certificate and points the probe at it.
  LeagueProbe() { settings_.league_ca_file = tree_.file("league-root.pem", ca_->cert_pem()); }

  // The game's certificate names a host that is not 127.0.0.1.
  testing::CertAndKey game_cert() const { return ca_->issue("rclient"); }

  // Returns the record as compact JSON text, ready to compare with kUnknown or record(). It blocks
  // until the probe has finished, so the server's paths are read after it.
  std::string probe() const { return check_league_live_game(settings_).dump(); }

  static testing::TestCa* ca_;
  static testing::TestCa* other_ca_;
  testing::TempTree tree_;
  HostSettings settings_;
};

testing::TestCa* LeagueProbe::ca_ = nullptr;
testing::TestCa* LeagueProbe::other_ca_ = nullptr;

TEST_F(LeagueProbe, AnswersTable) {
  const std::string deep_valid = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    const char* name;
    std::map<std::string, Reply> routes;
    std::string expected;
    std::vector<std::string> paths;
  } cases[] = {
      {"a won match",
       {{kStats, {200, R"({"gameTime": 1234.5678, "gameMode": "CLASSIC", "mapName": "Map11"})"}},
        {kPlayer, {200, R"({"riotId": "Ana#EUW", "summonerName": "Ana", "level": 30})"}},
        {kEvents, {200, R"({"Events": [{"EventName": "GameStart", "EventTime": 0.02},
                                       {"EventName": "GameEnd", "Result": "Win"}]})"}}},
       record(true, "1234.5678", R"("Ana#EUW")", R"("CLASSIC")", true, false,
              Live{R"("ended")", "30"}),
       {kStats, kPlayer, kEvents, kPlayers}},
      {"a lost match, summoner name only, whole-number clock",
       {{kStats, {200, R"({"gameTime": 60, "gameMode": "ARAM"})"}},
        {kPlayer, {200, R"({"summonerName": "Bo", "riotId": 7})"}},
        {kEvents, {200, R"({"Events": [{"EventName": "GameEnd", "Result": "Lose"}]})"}}},
       record(true, "60.0", R"("Bo")", R"("ARAM")", false, true, kEnded),
       {kStats, kPlayer, kEvents, kPlayers}},
      {"results and names compared exactly; clock as a string",
       {{kStats, {200, R"({"gameTime": "12.5", "gameMode": 3})"}},
        {kPlayer, {200, R"({"riotId": null, "summonerName": ["x"]})"}},
        {kEvents, {200, R"({"Events": [{"EventName": "GameEnd", "Result": "win"},
                                       {"EventName": "gameend", "Result": "Win"},
                                       {"EventName": "GameEnd", "Result": "LOSE"}]})"}}},
       record(true, "0.0", "null", "null", false, false, kEnded),
       {kStats, kPlayer, kEvents}},
      {"both results, odd elements skipped",
       {{kStats, {200, R"({"gameTime": 0.5})"}},
        {kPlayer, {200, R"({})"}},
        {kEvents, {200, R"({"Events": [1, "GameEnd", null, {"EventName": "GameEnd"},
                                       {"EventName": "GameEnd", "Result": "Win"},
                                       {"EventName": "GameEnd", "Result": "Lose"}]})"}}},
       record(true, "0.5", "null", "null", true, true, kEnded),
       {kStats, kPlayer, kEvents}},
      {"error status with a JSON body is still a match; request 3 follows a failed request 2",
       {{kStats, {404, R"({"errorCode": "RESOURCE_NOT_FOUND", "httpStatus": 404})"}},
        {kEvents, {200, R"({"Events": []})"}}},
       record(true, "0.0", "null", "null", false, false, kLoading),
       {kStats, kPlayer, kEvents}},
      {"events that are not an array",
       {{kStats, {200, R"([1, 2])"}},
        {kPlayer, {200, R"("Ana")"}},
        {kEvents, {200, R"({"Events": {"EventName": "GameEnd", "Result": "Win"}})"}}},
       record(true, "0.0", "null", "null", false, false, kLoading),
       {kStats, kPlayer, kEvents}},
      {"stats body not JSON: nothing more is asked",
       {{kStats, {200, "<html>loading</html>"}}, {kPlayer, {200, R"({"riotId": "A"})"}}},
       kUnknown,
       {kStats}},
      {"stats body with a string that is not UTF-8",
       {{kStats, {200, "{\"gameMode\": \"CLASSIC\xff\"}"}}},
       kUnknown,
       {kStats}},
      {"stats body cut short deep inside brackets",
       {{kStats, {200, std::string(200000, '[')}}},
       kUnknown,
       {kStats}},
      {"deeply nested but valid JSON",
       {{kStats, {200, deep_valid}}},
       record(true, "0.0", "null", "null", false, false, kLoading),
       {kStats, kPlayer, kEvents}},
      {"a body larger than the cap fails the request",
       {{kStats, {200, "\"" + std::string(5 * 1024 * 1024, 'x') + "\""}}},
       kUnknown,
       {kStats}},
      {"a body larger than the cap, sent without a length",
       {{kStats, {200, "\"" + std::string(5 * 1024 * 1024, 'x') + "\"", false, true}}},
       kUnknown,
       {kStats}},
      {"a small body sent without a length",
       {{kStats, {200, R"({"gameTime": 3.25})", false, true}}},
       record(true, "3.25", "null", "null", false, false, kPlaying),
       {kStats, kPlayer, kEvents}},
  };
  for (const auto& c : cases) {
    FakeLeagueServer server(game_cert(), c.routes);
    ASSERT_TRUE(server.listening()) << "port 2999 is taken";
    EXPECT_EQ(probe(), c.expected) << c.name;
    EXPECT_EQ(server.paths(), c.paths) << c.name;
  }
}

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(ZEPHION_SOURCE_DIR) + "/testkit/fixtures/league/" + name,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A running match in the interface's own shapes, then the player list failing in its ways.
TEST_F(LeagueProbe, LiveFiguresOfTheActivePlayer) {
  const std::map<std::string, Reply> match = {{kStats, {200, fixture("gamestats.json")}},
                                              {kPlayer, {200, fixture("activeplayer.json")}},
                                              {kEvents, {200, fixture("eventdata.json")}},
                                              {kPlayers, {200, fixture("playerlist.json")}}};
  auto with = [&match](const char* path, Reply reply) {
    auto routes = match;
    routes[path] = std::move(reply);
    return routes;
  };
  const std::string ana = R"("Ana#EUW")";
  const Live annie{R"("in_progress")", "11",        R"("kills":5,"deaths":2,"assists":7)", "143",
                   "1275.5",           R"("Annie")"};
  Live unlisted = kPlaying;
  unlisted.level = "11";
  unlisted.gold = "1275.5";
  Live odd_scores = annie;
  odd_scores.kda = R"("kills":0,"deaths":3,"assists":0)";
  odd_scores.creep_score = "null";
  odd_scores.champion = "null";
  const std::vector<std::string> all = {kStats, kPlayer, kEvents, kPlayers};
  struct Case {
    const char* name;
    std::map<std::string, Reply> routes;
    std::string expected;
    std::vector<std::string> paths;
  } cases[] = {
      {"a match in progress", match,
       record(true, "754.2", ana, R"("CLASSIC")", false, false, annie), all},
      {"matched by summoner name when the list has no riot ids",
       with(kPlayers, {200, R"([{"summonerName": "Ana#EUW", "championName": "Annie", "level": 11,
                                "scores": {"kills": 5, "deaths": 2, "assists": 7, "creepScore": 143}}])"}),
       record(true, "754.2", ana, R"("CLASSIC")", false, false, annie), all},
      {"player list not JSON", with(kPlayers, {404, "Not Found"}),
       record(true, "754.2", ana, R"("CLASSIC")", false, false, unlisted), all},
      {"player list hanging past the time limit", with(kPlayers, {200, "", true}),
       record(true, "754.2", ana, R"("CLASSIC")", false, false, unlisted), all},
      {"the active player not in the list",
       with(kPlayers, {200, R"([{"riotId": "Bo#NA1", "scores": {"kills": 9}}, 4, null])"}),
       record(true, "754.2", ana, R"("CLASSIC")", false, false, unlisted), all},
      {"scores of the wrong type stay unknown",
       with(kPlayers, {200, R"([{"riotId": "Ana#EUW", "championName": 3, "level": "11",
                                "scores": {"kills": -1, "deaths": 3.0, "assists": "7", "creepScore": 1.5}}])"}),
       record(true, "754.2", ana, R"("CLASSIC")", false, false, odd_scores), all},
      {"active player failing: the list is not asked for",
       with(kPlayer, {404, "Not Found"}),
       record(true, "754.2", "null", R"("CLASSIC")", false, false, kPlaying),
       {kStats, kPlayer, kEvents}},
      {"the loading screen: every path answers its error body",
       {{kStats, {404, fixture("loading.json")}},
        {kPlayer, {404, fixture("loading.json")}},
        {kEvents, {404, fixture("loading.json")}},
        {kPlayers, {404, fixture("loading.json")}}},
       record(true, "0.0", "null", "null", false, false, kLoading),
       {kStats, kPlayer, kEvents}},
  };
  for (const auto& c : cases) {
    FakeLeagueServer server(game_cert(), c.routes);
    ASSERT_TRUE(server.listening()) << "port 2999 is taken";
    EXPECT_EQ(probe(), c.expected) << c.name;
    EXPECT_EQ(server.paths(), c.paths) << c.name;
  }
}

TEST_F(LeagueProbe, PortClosedAnswersAtOnceWithTheBuiltInRoot) {
  HostSettings defaults;  // no certificate file: the embedded Riot root
  auto start = Clock::now();
  EXPECT_EQ(check_league_live_game(defaults).dump(), kUnknown);
  // A refused connection must come back at once. The bound lies below the 1400 ms that the tests
  // of silent servers require as a minimum, so waiting out the time limit would fail here.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
}

TEST_F(LeagueProbe, SilentServerIsGivenUpAfterTheTimeLimit) {
  // The connection is accepted but the TLS handshake gets no reply, so the time limit has to cover
  // the handshake as well as the answer.
  FakeLeagueServer server(game_cert(), {}, FakeLeagueServer::Mode::kSilentTcp);
  ASSERT_TRUE(server.listening());
  auto start = Clock::now();
  EXPECT_EQ(probe(), kUnknown);
  auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(1400));
  // The upper bound leaves room for one wait but not for three: at 1400 ms or more each, three
  // would take at least 4200 ms. A silent first request must therefore end the probe.
  EXPECT_LT(elapsed, std::chrono::milliseconds(3500));
}

TEST_F(LeagueProbe, EachRequestHasItsOwnTimeLimit) {
  FakeLeagueServer server(
      game_cert(),
      {{kStats, {200, R"({"gameTime": 5.0})"}},
       {kPlayer, {200, "", true}},
       {kEvents, {200, R"({"Events": [{"EventName": "GameEnd", "Result": "Win"}]})"}}});
  ASSERT_TRUE(server.listening());
  auto start = Clock::now();
  EXPECT_EQ(probe(), record(true, "5.0", "null", "null", true, false, kEnded));
  auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(1400));
  EXPECT_LT(elapsed, std::chrono::milliseconds(3500));
  EXPECT_EQ(server.paths(), (std::vector<std::string>{kStats, kPlayer, kEvents}));
}

TEST_F(LeagueProbe, CertificateFromAnotherRootIsRefused) {
  // The host name is the same as in game_cert(), so the issuer is the only difference that can
  // cause the refusal.
  FakeLeagueServer server(other_ca_->issue("rclient"), {{kStats, {200, R"({"gameTime": 1})"}}});
  ASSERT_TRUE(server.listening());
  EXPECT_EQ(probe(), kUnknown);
  EXPECT_TRUE(server.paths().empty());  // the handshake failed before any request
}

TEST_F(LeagueProbe, PlainTextInsteadOfTlsIsNoMatch) {
  FakeLeagueServer server(game_cert(), {}, FakeLeagueServer::Mode::kPlainHttp);
  ASSERT_TRUE(server.listening());
  EXPECT_EQ(probe(), kUnknown);
}

TEST_F(LeagueProbe, LapsedCertificateFromTheRootIsAccepted) {
  FakeLeagueServer server(ca_->issue("rclient", -30 * 86400, -86400),
                          {{kStats, {200, R"({"gameTime": 1.5})"}}});
  ASSERT_TRUE(server.listening());
  EXPECT_EQ(probe(), record(true, "1.5", "null", "null", false, false, kPlaying));
}

TEST_F(LeagueProbe, ProxySettingsDoNotRouteTheLoopbackRequests) {
  const char* vars[] = {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
  for (const char* v : vars) setenv(v, "http://127.0.0.1:9", 1);  // nothing listens there
  FakeLeagueServer server(game_cert(), {{kStats, {200, R"({"gameTime": 2.0})"}}});
  ASSERT_TRUE(server.listening());
  std::string result = probe();
  for (const char* v : vars) unsetenv(v);
  EXPECT_EQ(result, record(true, "2.0", "null", "null", false, false, kPlaying));
}

TEST_F(LeagueProbe, ProgramTakesTheRootFromZephionLeagueCa) {
  FakeLeagueServer server(game_cert(), {{kStats, {200, R"({"gameTime": 7.5, "gameMode": "URF"})"}},
                                        {kPlayer, {200, R"({"riotId": "Ana#EUW"})"}}});
  ASSERT_TRUE(server.listening());
  std::string ca_env = "ZEPHION_LEAGUE_CA=" + settings_.league_ca_file->string();
  auto run = testing::run_program({testing::program_path(), "--invoke", "check_league_live_game"},
                                  {ca_env});
  ASSERT_EQ(run.exit_code, 0) << run.out;
  // The printed line keeps the record's member order.
  EXPECT_EQ(run.out,
            record(true, "7.5", R"("Ana#EUW")", R"("URF")", false, false, kPlaying) + "\n");

  // Without it the built-in Riot root does not trust the test server.
  run = testing::run_program({testing::program_path(), "--invoke", "check_league_live_game"});
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out, kUnknown + "\n");

  run = testing::run_program({testing::program_path(), "--invoke", "check_league_live_game"},
                             {"ZEPHION_LEAGUE_CA=" + tree_.path("missing.pem").string()});
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_TRUE(nlohmann::json::parse(run.out).is_string()) << run.out;
}

TEST_F(LeagueProbe, TheWholeCheckKeepsItsLimit) {
  FakeLeagueServer server(game_cert(), {{kStats, {200, R"({"gameTime": 5.0})"}},
                                        {kPlayer, {200, "", true}},
                                        {kEvents, {200, "", true}}});
  ASSERT_TRUE(server.listening());
  LeagueProbeOptions options;
  options.root_pem = ca_->cert_pem();
  options.check_timeout = std::chrono::milliseconds(2000);
  auto start = Clock::now();
  EXPECT_EQ(probe_league(options).dump(),
            record(true, "5.0", "null", "null", false, false, kPlaying));
  auto elapsed = Clock::now() - start;
  // The player's request takes its 1.5 s; the events get what is left of the 2 s.
  EXPECT_GE(elapsed, std::chrono::milliseconds(1900));
  EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
}

TEST_F(LeagueProbe, ADeeplyNestedBodyIsReadInOnePass) {
  // 4 MiB of nesting beside the game time: the levels below the record's are never built.
  const std::string deep = std::string(2'000'000, '[') + std::string(2'000'000, ']');
  FakeLeagueServer server(
      game_cert(), {{kStats, {200, R"({"gameTime": 3.0, "gameMode": "ARAM", "x": )" + deep + "}"}},
                    {kEvents, {200, R"({"Events": [)" + deep + "]}"}}});
  ASSERT_TRUE(server.listening());
  EXPECT_EQ(probe(), record(true, "3.0", "null", "\"ARAM\"", false, false, kPlaying));
}

TEST_F(LeagueProbe, ARootThatIsNoRegularFileFailsAtOnce) {
  const auto fifo = tree_.path("league-root.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& path : {fifo, tree_.dir("a-folder")}) {
    HostSettings s;
    s.league_ca_file = path;
    auto start = Clock::now();
    try {
      check_league_live_game(s);
      FAIL() << "expected a failure for " << path;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "cannot read the League root certificate " + path.string() +
                                           " (not a regular file)");
    }
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
  }
}

TEST_F(LeagueProbe, ClientThatCannotBeCreatedFailsTheCall) {
  HostSettings missing;
  missing.league_ca_file = tree_.path("nope.pem");
  EXPECT_THROW(check_league_live_game(missing), std::runtime_error);

  HostSettings garbage;
  garbage.league_ca_file = tree_.file("garbage.pem", "not a certificate");
  // Written out in place of EXPECT_THROW so that the message can be checked too. Another exception
  // type would pass this catch and be reported by the test framework as a failure.
  try {
    check_league_live_game(garbage);
    FAIL() << "expected a failure";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()), "");
  }
}

}  // namespace
}  // namespace zephion::detection
