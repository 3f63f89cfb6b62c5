// Real processes seen through `zephion --invoke detect_running_games`.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "child_process.h"
#include "game_catalogue.h"
#include "program_run.h"
#include "temp_tree.h"

namespace zephion::detection {
namespace {

using testing::ChildProcess;
using testing::program_path;
using testing::ProgramRun;
using testing::run_program;
using testing::sleep_binary;

TEST(RunningProcesses, GameNamedCopiesAndWineStyleProcessesAreReported) {
  ASSERT_TRUE(std::filesystem::exists(program_path()))
      << "build the program first: " << program_path();
  testing::TempTree tree;
  std::vector<ChildProcess> sleepers;
  for (const char* name : {"cs2.exe", "League of Legends.exe"}) {
    auto copy = tree.path(name);
    std::filesystem::copy_file(sleep_binary(), copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    sleepers.emplace_back(copy.string(), std::vector<std::string>{copy.string(), "60"});
    ASSERT_TRUE(sleepers.back().started()) << name;
  }
  // Wine puts the Windows path of the image in argv[0].
  sleepers.emplace_back(
      sleep_binary(),
      std::vector<std::string>{
          "C:/Program Files/Epic Games/Fortnite/FortniteClient-Win64-Shipping.exe", "60"});
  ASSERT_TRUE(sleepers.back().started());
  nlohmann::json games = nlohmann::json::array();
  for (const auto& game : testing::kCatalogueGames) {
    games.push_back({{"id", game.id}, {"executable", game.executable}});
  }
  ProgramRun r = run_program({program_path(), "--invoke", "detect_running_games",
                              nlohmann::json{{"games", games}}.dump()});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // The rest of this machine's processes are native ones and start no game.
  EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json({"lol", "cs2", "fortnite"})) << r.out;

  sleepers.clear();
  r = run_program({program_path(), "--invoke", "detect_running_games",
                   nlohmann::json{{"games", games}}.dump()});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::array()) << r.out;
}

}  // namespace
}  // namespace zephion::detection
