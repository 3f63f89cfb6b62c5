// Running-game detection over a fixed process list.

#include "detection/running_games.h"

#include <gtest/gtest.h>

#include "catalogue_targets.h"

namespace zephion::detection {
namespace {

using Ids = std::vector<std::string>;

// Feeds running_games a list chosen by the test, so the results do not depend on what this machine
// is running.
class FixedProcesses final : public platform::ProcessProvider {
 public:
  explicit FixedProcesses(std::vector<std::string> names) : names_(std::move(names)) {}
  std::vector<std::string> image_names() override { return names_; }

 private:
  std::vector<std::string> names_;
};

const std::vector<GameTarget> kCatalogue = testing::catalogue_games();

// What a Linux desktop runs with no game, Wine's own processes included.
const std::vector<std::string> kLinuxDesktop = {
    "systemd",
    "sh",
    "bash",
    "zsh",
    "dash",
    "ps",
    "ping",
    "java",
    "top",
    "ls",
    "ip",
    "go",
    "ssh",
    "sshd",
    "git",
    "node",
    "python3",
    "Xvfb",
    "openbox",
    "dbus-daemon",
    "kworker/0:1",
    "WebKitWebProcess",
    "zephion",
    "sleep",
    "wineserver",
    "wine64-preloader",
    "services.exe",
    "explorer.exe",
    "winedevice.exe",
    "plugplay.exe",
    "svchost.exe",
    "rpcss.exe",
    "steam",
    "steamwebhelper",
    "a",
    "e",
    "x",
    "-",
    ".",
    "<unknown process>",
    "gta",
    "apex",
    "r5",
};

// The expected ids follow the order of `games`, not of the processes: r5apex.exe is listed before
// League of Legends.exe, yet the answer is lol, apex. An entry that appears twice in `games` is
// reported twice.
TEST(RunningGames, Table) {
  struct Case {
    const char* name;
    std::vector<std::string> processes;
    std::vector<GameTarget> games;
    Ids expected;
  } cases[] = {
      {"no games asked", {"cs2.exe"}, {}, {}},
      {"no processes", {}, kCatalogue, {}},
      {"letter case", {"CS2.EXE", "league of legends.exe"}, kCatalogue, {"lol", "cs2"}},
      {"process name inside the executable: Wow.exe vs ow.exe", {"ow.exe"}, kCatalogue, {"wow"}},
      {"executable inside the process name", {"Launcher-GTA5.exe-helper"}, kCatalogue, {"gtav"}},
      {"empty executable matches any process", {"sh"}, {{"any", ""}}, {"any"}},
      {"two games, catalogue order",
       {"r5apex.exe", "League of Legends.exe"},
       kCatalogue,
       {"lol", "apex"}},
      {"duplicates kept", {"cs2.exe"}, {{"cs2", "cs2.exe"}, {"cs2", "CS2.exe"}}, {"cs2", "cs2"}},
      {"full Unicode lower-casing", {"ÇAFÉ.EXE"}, {{"cafe", "çafé.exe"}}, {"cafe"}},
      {"a native Linux desktop runs no game", kLinuxDesktop, kCatalogue, {}},
      {"a native port named without .exe", {"bash", "cs2"}, kCatalogue, {"cs2"}},
      {"java is not javaw.exe, a native javaw is", {"java", "javaw"}, kCatalogue, {"minecraft"}},
      {"Wine game among Linux processes",
       [] {
         // The lambda works on a copy because the shared list is const and the case before relies
         // on it holding no game.
         auto p = kLinuxDesktop;
         p.push_back("League of Legends.exe");
         return p;
       }(),
       kCatalogue,
       {"lol"}},
  };
  for (const auto& c : cases) {
    FixedProcesses processes(c.processes);
    EXPECT_EQ(running_games(c.games, processes), c.expected) << c.name;
  }
}

// Being part of the executable's name is not enough for a short name: "sh" occurs in "shipping"
// and is still refused, with or without .exe, while "win64-shipping.exe" is accepted. A name
// without .exe matches when it equals the whole stem, and the stem loses only its last extension:
// "warframe.x64" fits "warframe.x64.exe", "warframe" does not.
TEST(ProcessMatches, ShortNativeNamesOnlyMatchAsTheWholeStem) {
  struct Case {
    const char* process;
    const char* executable;
    bool match;
  } cases[] = {
      {"sh", "fortniteclient-win64-shipping.exe", false},
      {"sh.exe", "fortniteclient-win64-shipping.exe", false},
      {"win64-shipping.exe", "fortniteclient-win64-shipping.exe", true},
      {"fortniteclient-win64-shipping", "fortniteclient-win64-shipping.exe", true},
      {"warframe.x64", "warframe.x64.exe", true},
      {"warframe", "warframe.x64.exe", false},
      {"r5apex.exe.bak", "r5apex.exe", true},
      {"anything", "", true},
  };
  for (const auto& c : cases) {
    // The order of arguments matters. "r5apex.exe.bak" matches because the process name contains
    // the executable, and an empty executable matches because every string contains the empty one.
    EXPECT_EQ(process_matches(c.process, c.executable), c.match)
        << c.process << " / " << c.executable;
  }
}

}  // namespace
}  // namespace zephion::detection
