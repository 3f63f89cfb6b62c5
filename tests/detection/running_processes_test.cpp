// Real processes seen through `zephion --invoke detect_running_games`.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "program_run.h"
#include "temp_tree.h"

extern char** environ;

namespace zephion::detection {
namespace {

using testing::program_path;
using testing::ProgramRun;
using testing::run_program;

std::string sleep_binary() {
  return access("/usr/bin/sleep", X_OK) == 0 ? "/usr/bin/sleep" : "/bin/sleep";
}

class Sleeper {
 public:
  // `argv0` defaults to the program's path; Wine puts the Windows path there instead.
  explicit Sleeper(const std::filesystem::path& program, std::string argv0 = {}) {
    if (argv0.empty()) argv0 = program.string();
    std::string seconds = "60";
    char* argv[] = {argv0.data(), seconds.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
  }
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;
  ~Sleeper() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

TEST(RunningProcesses, GameNamedCopiesAndWineStyleProcessesAreReported) {
  ASSERT_TRUE(std::filesystem::exists(program_path()))
      << "build the program first: " << program_path();
  testing::TempTree tree;
  std::vector<std::unique_ptr<Sleeper>> sleepers;
  for (const char* name : {"cs2.exe", "League of Legends.exe"}) {
    auto copy = tree.path(name);
    std::filesystem::copy_file(sleep_binary(), copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    sleepers.push_back(std::make_unique<Sleeper>(copy));
    ASSERT_TRUE(sleepers.back()->started()) << name;
  }
  sleepers.push_back(std::make_unique<Sleeper>(
      sleep_binary(), "C:/Program Files/Epic Games/Fortnite/FortniteClient-Win64-Shipping.exe"));
  ASSERT_TRUE(sleepers.back()->started());
  nlohmann::json games = nlohmann::json::array();
  for (auto [id, exe] : {std::pair{"lol", "League of Legends.exe"},
                         {"cs2", "cs2.exe"},
                         {"valorant", "VALORANT-Win64-Shipping.exe"},
                         {"fortnite", "FortniteClient-Win64-Shipping.exe"},
                         {"minecraft", "javaw.exe"},
                         {"gtav", "GTA5.exe"},
                         {"apex", "r5apex.exe"},
                         {"rocketleague", "RocketLeague.exe"},
                         {"wow", "Wow.exe"},
                         {"warframe", "Warframe.x64.exe"}}) {
    games.push_back({{"id", id}, {"executable", exe}});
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
