// Real processes seen through `zephion --invoke detect_running_games`.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "catalogue_targets.h"
#include "child_process.h"
#include "program_run.h"
#include "temp_tree.h"

namespace zephion::detection {
namespace {

using testing::ChildProcess;
using testing::program_path;
using testing::ProgramRun;
using testing::run_program;
using testing::sleep_binary;

// A process to start: a copy of sleep under `file_name` (argv[0] its path), or, when
// `argv0` is set, sleep itself with that argv[0], as Wine starts a Windows program.
struct Process {
  std::string file_name;
  std::string argv0;
};

TEST(RunningProcesses, GameProcessesAreReportedAndNothingElse) {
  ASSERT_TRUE(std::filesystem::exists(program_path()))
      << "build the program first: " << program_path();
  nlohmann::json games = nlohmann::json::array();
  for (const auto& game : testing::catalogue_games()) {
    games.push_back({{"id", game.id}, {"executable", game.executable}});
  }
  const std::string args = nlohmann::json{{"games", games}}.dump();

  struct Case {
    const char* name;
    std::vector<Process> processes;
    nlohmann::json expected;
  } cases[] = {
      {"copies named like Windows images, and a Wine-style process",
       {{"cs2.exe", ""},
        {"League of Legends.exe", ""},
        {"", "C:/Program Files/Epic Games/Fortnite/FortniteClient-Win64-Shipping.exe"}},
       {"lol", "cs2", "fortnite"}},
      {"a native port and a Windows path with backslashes",
       {{"cs2", ""}, {"", "C:\\Riot Games\\League of Legends\\League of Legends.exe"}},
       {"lol", "cs2"}},
      // The rest of this machine's processes are native ones and start no game.
      {"no game started", {}, nlohmann::json::array()},
  };
  for (const auto& c : cases) {
    testing::TempTree tree;
    std::vector<ChildProcess> children;
    for (const auto& p : c.processes) {
      if (p.argv0.empty()) {
        auto copy = tree.path(p.file_name);
        std::filesystem::copy_file(sleep_binary(), copy);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
        children.emplace_back(copy.string(), std::vector<std::string>{copy.string(), "60"});
      } else {
        children.emplace_back(sleep_binary(), std::vector<std::string>{p.argv0, "60"});
      }
      ASSERT_TRUE(children.back().started()) << c.name;
    }
    ProgramRun r = run_program({program_path(), "--invoke", "detect_running_games", args});
    ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out), c.expected) << c.name << ": " << r.out;
  }
}

}  // namespace
}  // namespace zephion::detection
