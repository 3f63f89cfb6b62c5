// Medians of the three game queries. Usage: native_bench [extra processes, default 2000]

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "child_process.h"
#include "game_catalogue.h"
#include "host/command_api.h"
#include "platform/process_list.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double median_ms(int runs, const std::function<void()>& fn) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    fn();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void run_ps() { zephion::testing::ChildProcess("ps", {"ps", "-e", "-o", "comm="}, true).wait(); }

const auto& kCatalogue = zephion::testing::kCatalogueGames;
const auto& kHints = zephion::testing::kCatalogueHints;

void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// The whole program for one command, as a script or another tool would run it.
void invoke_row() {
  nlohmann::json games = nlohmann::json::array();
  for (const auto& g : kCatalogue) games.push_back({{"id", g.id}, {"executable", g.executable}});
  const std::string args = nlohmann::json{{"games", games}}.dump();
  const char* env_bin = std::getenv("ZEPHION_BIN");
  const std::string program = env_bin ? env_bin : ZEPHION_PROGRAM;
  double invoke = median_ms(30, [&] {
    zephion::testing::ChildProcess(program, {program, "--invoke", "detect_running_games", args},
                                   true)
        .wait();
  });
  double ps = median_ms(30, run_ps);
  std::printf(
      "zephion --invoke detect_running_games, whole process: %.3f ms; ps -e -o comm=: %.3f ms; "
      "ratio %.2f (target <= 2)\n",
      invoke, ps, invoke / ps);
}

void detect_row(const char* label) {
  size_t processes = zephion::platform::ProcProcessProvider().image_names().size();
  double detect = median_ms(50, [] { (void)zephion::detect_running_games(kCatalogue); });
  double ps = median_ms(20, run_ps);
  std::printf(
      "detect_running_games, %s (%zu processes): %.3f ms; ps -e -o comm=: %.3f ms; "
      "ratio %.2f (target <= 0.5)\n",
      label, processes, detect, ps, detect / ps);
}

}  // namespace

int main(int argc, char** argv) {
  int extra = argc > 1 ? std::atoi(argv[1]) : 2000;

  detect_row("own process table");
  invoke_row();
  std::vector<zephion::testing::ChildProcess> sleepers;
  sleepers.reserve(static_cast<size_t>(std::max(extra, 0)));
  for (int i = 0; i < extra; ++i) {
    zephion::testing::ChildProcess sleeper("sleep", {"sleep", "300"}, true);
    if (!sleeper.started()) break;
    sleepers.push_back(std::move(sleeper));
  }
  std::string label = "with " + std::to_string(sleepers.size()) + " extra";
  detect_row(label.c_str());
  sleepers.clear();

  // Scans, with every drive mapped to a folder of ours.
  std::string pattern = (fs::temp_directory_path() / "zephion-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  fs::path root = pattern;
  zephion::HostSettings empty, populated;
  for (char letter : {'C', 'D', 'E', 'F'}) {
    std::string l(1, static_cast<char>(letter + 32));
    fs::create_directories(root / "empty" / l);
    fs::create_directories(root / "full" / l);
    empty.drive_overrides[letter] = root / "empty" / l;
    populated.drive_overrides[letter] = root / "full" / l;
  }
  fs::path c = root / "full" / "c";
  write(c / "Program Files (x86)/Steam/steamapps/appmanifest_730.acf", "\"AppState\" {}");
  write(c / "Program Files (x86)/Steam/steamapps/libraryfolders.vdf",
        "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Program Files "
        "(x86)\\\\Steam\"\n"
        "\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"D:\\\\SteamLibrary\"\n\t}\n}\n");
  fs::create_directories(root / "full/d/SteamLibrary/steamapps/common/Apex Legends");
  write(c / "ProgramData/Riot Games/RiotClientInstalls.json",
        "{\"associated_client\": {\"C:/Riot Games/League of Legends/\": \"C:/Riot Games/Riot "
        "Client/\"}}");
  fs::create_directories(c / "ProgramData/Riot Games/Metadata/valorant.live");
  for (int i = 0; i < 3; ++i) {
    write(c / ("ProgramData/Epic/EpicGamesLauncher/Data/Manifests/" + std::to_string(i) + ".item"),
          i == 0 ? "{\"AppName\": \"Fortnite\", \"DisplayName\": \"Fortnite\"}"
                 : "{\"AppName\": \"Other\"}");
  }
  fs::create_directories(c / "Program Files (x86)/World of Warcraft/_retail_");
  double scan_empty = median_ms(200, [&] { (void)zephion::scan_installed_games(kHints, empty); });
  double scan_full =
      median_ms(200, [&] { (void)zephion::scan_installed_games(kHints, populated); });
  auto found = zephion::scan_installed_games(kHints, populated);
  std::printf("scan_installed_games, empty drives: %.3f ms (target <= 2 ms)\n", scan_empty);
  std::printf(
      "scan_installed_games, populated fixture (%zu games found): %.3f ms (target <= 2 ms)\n",
      found.size(), scan_full);
  fs::remove_all(root);

  zephion::HostSettings defaults;
  double probe = median_ms(50, [&] { (void)zephion::check_league_live_game(defaults); });
  std::printf("check_league_live_game, port closed: %.3f ms (target <= 5 ms)\n", probe);
  return 0;
}
