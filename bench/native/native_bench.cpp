// Medians of the three game queries. Usage: native_bench [extra processes, default: up to 2,500]

#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "catalogue_targets.h"
#include "child_process.h"
#include "detection/running_games_watch.h"
#include "host/command_api.h"
#include "platform/environment.h"
#include "platform/process_list.h"
#include "scanners/installed_scan.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Times each call on its own and sorts the results, so a few slow runs do not shift the figure as
// a mean would. The element at runs / 2 is taken without averaging: 30 runs give index 15, the
// upper of the two middle values. `runs` must be at least 1, as an empty vector has no element to
// return.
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

// Waits for the child to end, so a timed call covers starting ps, its walk of the process table
// and its exit.
void run_ps() { zephion::testing::ChildProcess("ps", {"ps", "-e", "-o", "comm="}, true).wait(); }

// Built once at namespace scope, before main measures anything, so no timed run pays for it.
const auto kCatalogue = zephion::testing::catalogue_games();
const auto kHints = zephion::testing::catalogue_hints();

void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// The whole program for one command, as a script or another tool would run it.
void invoke_row() {
  // Starts as an array, not the default null, so that an empty catalogue would still be sent as
  // [].
  nlohmann::json games = nlohmann::json::array();
  for (const auto& g : kCatalogue) games.push_back({{"id", g.id}, {"executable", g.executable}});
  // One inner pair with a string first makes nlohmann build an object here: {"games":[...]}.
  const std::string args = nlohmann::json{{"games", games}}.dump();
  // ZEPHION_BIN, when set, picks another program to measure than the path compiled in. It is used
  // as it stands, even when empty.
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
  // Counted once before the timing and only printed: processes that start or end during the runs
  // do not change the figure.
  size_t processes = zephion::platform::ProcProcessProvider().image_names().size();
  double detect = median_ms(50, [] { (void)zephion::detect_running_games(kCatalogue); });
  double ps = median_ms(20, run_ps);
  // The ratio is ours over ps, so smaller is better: 2 ms against 8 ms prints 0.25, within the
  // target.
  std::printf(
      "detect_running_games, %s (%zu processes): %.3f ms; ps -e -o comm=: %.3f ms; "
      "ratio %.2f (target <= 0.5)\n",
      label, processes, detect, ps, detect / ps);
}

// CPU time, not wall-clock: other work on the machine does not count.
double thread_cpu_ms(const std::function<void()>& fn) {
  // This clock counts the calling thread alone. Work that `fn` leaves to another thread or to a
  // child process is missing from the result, which is why ps has its own measure in ps_cpu_ms.
  timespec a{}, b{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
  fn();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
  // The nanosecond difference may be negative and the sum still holds: from 1 s 900,000,000 ns to
  // 2 s 100,000,000 ns is 1000 - 800 = 200 ms.
  return (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
}

// The counterpart of thread_cpu_ms for a child: wait4 reaps exactly this ps and fills in its own
// resource usage, whose user and system times are added.
double ps_cpu_ms() {
  const char* argv[] = {"ps", "-e", "-o", "comm=", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Sends the listing to /dev/null, so that neither a terminal nor a pipe reader slows ps and the
  // benchmark's output stays readable.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  posix_spawnp(&pid, "ps", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  rusage ru{};
  int status = 0;
  // The check matters because wait4 with -1 would wait for any child of this process. When it is
  // skipped, `ru` stays zeroed and the result is 0.
  if (pid > 0) wait4(pid, &status, 0, &ru);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(ru.ru_utime) + ms(ru.ru_stime);
}

// Like median_ms, but takes the numbers `fn` returns instead of timing it, so that CPU times can
// be compared. It needs at least one run too.
double median_of(int runs, const std::function<double()>& fn) {
  std::vector<double> values;
  for (int i = 0; i < runs; ++i) values.push_back(fn());
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The host's watcher: each poll after the first reads only new or young processes.
void watch_row(const char* label) {
  // One watch serves every poll below, since what it remembers between polls is what makes the
  // later ones cheap. A new one for each run would measure the first poll again and again.
  zephion::detection::RunningGamesWatch watch;
  std::vector<zephion::GameTarget> games(kCatalogue.begin(), kCatalogue.end());
  double first = thread_cpu_ms([&] { (void)watch.poll(games); });
  size_t processes = zephion::platform::ProcProcessProvider().image_names().size();
  size_t reads = 0;
  double poll = median_of(50, [&] {
    double ms = thread_cpu_ms([&] { (void)watch.poll(games); });
    // Keeps the largest count of the 50 polls, so the printed number is the worst poll while the
    // time beside it is the median.
    reads = std::max(reads, watch.last_reads());
    return ms;
  });
  double ps = median_of(20, ps_cpu_ms);
  std::printf(
      "watcher poll, %s (%zu processes): first %.3f ms, then %.3f ms CPU (at most %zu processes "
      "read again); ps -e -o comm=: %.3f ms CPU; ratio %.3f (target <= 0.1)\n",
      label, processes, first, poll, reads, ps, poll / ps);
}

// /dev/shm when there is one: building tens of thousands of folders on a busy disk takes
// longer than the scans measured.
fs::path make_temp_root() {
  // With an error code, a missing /dev/shm reads as false instead of throwing, and the usual
  // temporary folder is taken.
  std::error_code ignored;
  fs::path base =
      fs::is_directory("/dev/shm", ignored) ? fs::path("/dev/shm") : fs::temp_directory_path();
  // mkdtemp replaces the six X in place, so the string must be writable, and afterwards it holds
  // the real path.
  std::string pattern = (base / "zephion-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::exit(1);
  return pattern;
}

// Maps drives C to F to the folders c to f under `root` and creates them, so callers can fill
// root/c or root/d directly. Adding 32 lowers an ASCII capital: 'C' is 67 and 'c' is 99.
zephion::HostSettings drives_under(const fs::path& root) {
  zephion::HostSettings settings;
  for (char letter : {'C', 'D', 'E', 'F'}) {
    std::string l(1, static_cast<char>(letter + 32));
    fs::create_directories(root / l);
    settings.drive_overrides[letter] = root / l;
  }
  return settings;
}

// A libraryfolders.vdf naming 30,000 libraries, in the folders' own letter case and in
// another one: each lookup of the second is a probe of the folder's index.
void hostile_library_rows() {
  constexpr int kLibraries = 30000;
  for (bool other_case : {false, true}) {
    fs::path root = make_temp_root();
    zephion::HostSettings settings = drives_under(root);
    std::string vdf;
    for (int i = 0; i < kLibraries; ++i) {
      // Creates one level only, so it relies on drives_under having made root/d.
      fs::create_directory(root / "d" / ("lib" + std::to_string(i)));
      // The file holds two backslashes after the drive, the escaped form of one: "D:\\LIB7" names
      // D:\LIB7. The folder on disk is lib7 in both passes; only the text changes.
      vdf += "\t\t\"path\"\t\t\"D:\\\\" + std::string(other_case ? "LIB" : "lib") +
             std::to_string(i) + "\"\n";
    }
    write(root / "c/Program Files (x86)/Steam/steamapps/libraryfolders.vdf", vdf);
    double ms = median_ms(5, [&] { (void)zephion::scan_installed_games({}, settings); });
    std::printf(
        "scan_installed_games, %d libraries in %s (%zu KB library file): %.1f ms "
        "(target: near the exact-case time)\n",
        kLibraries, other_case ? "another letter case" : "their own letter case", vdf.size() / 1024,
        ms);
    // Removed within the loop, so the second pass starts from a fresh root and the two trees never
    // take up space together.
    fs::remove_all(root);
  }
}

// 2,000 Epic manifests of almost 1 MiB each: the step stops at its bounds.
void epic_manifest_rows() {
  fs::path root = make_temp_root();
  zephion::HostSettings settings = drives_under(root);
  // 64 bytes short of 1 MiB, that is 1,048,512. The 2,000 copies take about 2.1 GB of the
  // temporary root, which is memory when that is /dev/shm.
  std::string filler(1024 * 1024 - 64, 'x');
  for (int i = 0; i < 2000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "m%05d.item", i);
    write(root / "c/ProgramData/Epic/EpicGamesLauncher/Data/Manifests" / name, filler);
  }
  double ms = median_ms(5, [&] { (void)zephion::scan_installed_games({}, settings); });
  std::printf("scan_installed_games, 2,000 Epic manifests of 1 MiB: %.1f ms (target <= 1000 ms)\n",
              ms);
  fs::remove_all(root);
}

// A home with N Wine prefixes (half Bottles, half Proton), each laid out like a used one.
double prefixes_scan_ms(int prefixes) {
  fs::path home = make_temp_root();
  // Registry files of a used prefix's size: about 100 KB and 2 MB, without a Steam key, so
  // that both are read.
  std::string user_reg = "WINE REGISTRY Version 2\n\n#arch=win64\n\n";
  // Whole blocks are added until the size is reached, so the text ends on a complete key and
  // passes 100 KB by less than one block.
  while (user_reg.size() < 100 * 1024) {
    user_reg +=
        "[Software\\\\Wine\\\\Fonts\\\\Replacements] 1700000000\n#time=1d9a0b2c3d4e5f6\n"
        "\"Arial Unicode MS\"=\"Droid Sans Fallback\"\n\n";
  }
  std::string system_reg = "WINE REGISTRY Version 2\n\n#arch=win64\n\n";
  while (system_reg.size() < 2 * 1024 * 1024) {
    system_reg +=
        "[Software\\\\Classes\\\\CLSID\\\\{00000000-0000-0000-0000-000000000000}] "
        "1700000000\n#time=1d9a0b2c3d4e5f6\n@=\"Some Class\"\n"
        "\"ThreadingModel\"=\"Both\"\n\n";
  }
  // Even numbers become bottles and odd ones Proton prefixes: 0 is bottle0, 1 is
  // compatdata/100001/pfx. A run with one prefix therefore holds a bottle only.
  for (int i = 0; i < prefixes; ++i) {
    fs::path prefix =
        i % 2 == 0
            ? home / ".local/share/bottles/bottles" / ("bottle" + std::to_string(i))
            : home / ".local/share/Steam/steamapps/compatdata" / std::to_string(100000 + i) / "pfx";
    fs::create_directories(prefix / "drive_c/Program Files (x86)/Common Files");
    fs::create_directories(prefix / "drive_c/users/steamuser/AppData/Roaming");
    fs::create_directories(prefix / "drive_c/windows/system32");
    fs::create_directories(prefix / "dosdevices");
    // The link is relative to dosdevices, so it leads to this prefix's own drive_c.
    fs::create_symlink("../drive_c", prefix / "dosdevices/c:");
    fs::create_symlink("/", prefix / "dosdevices/z:");
    write(prefix / "user.reg", user_reg);
    write(prefix / "system.reg", system_reg);
  }
  // bottle0 exists for any count from 1 up, so each fixture has a game folder to find.
  fs::create_directories(home / ".local/share/bottles/bottles/bottle0/drive_c/Riot Games/VALORANT");
  // HOME points at the fixture, in place of the real home of whoever runs the benchmark.
  zephion::platform::FixedEnvironment env{{"HOME", home.string()}, {"USER", "ana"}};
  zephion::HostSettings settings;
  // An untimed scan first: it shows whether the fixture is found at all, since a scan that finds
  // nothing could look fast for the wrong reason.
  auto found = zephion::scanners::scan_installed_games(kHints, settings.drive_overrides, env);
  if (found.empty()) std::printf("(the prefixes fixture found nothing)\n");
  double ms = median_ms(20, [&] {
    (void)zephion::scanners::scan_installed_games(kHints, settings.drive_overrides, env);
  });
  fs::remove_all(home);
  return ms;
}

void prefix_rows() {
  double one = prefixes_scan_ms(1);
  double many = prefixes_scan_ms(200);
  std::printf("scan_installed_games, 1 Wine prefix: %.3f ms\n", one);
  std::printf("scan_installed_games, 200 Wine prefixes: %.3f ms (target well under 1000 ms)\n",
              many);
}

}  // namespace

int main(int argc, char** argv) {
  // By default, enough sleepers for 2,500 processes in all.
  const int present =
      static_cast<int>(zephion::platform::ProcProcessProvider().image_names().size());
  // With 400 processes present the default is 2,100 sleepers; with 2,500 or more it is 0. An
  // argument is taken as the number to add, not as the total.
  int extra = argc > 1 ? std::atoi(argv[1]) : std::max(0, 2500 - present);

  // These rows come before the sleepers start, so they show the machine's own process table.
  detect_row("own process table");
  watch_row("own process table");
  invoke_row();
  std::vector<zephion::testing::ChildProcess> sleepers;
  // A negative argument is raised to 0 here, because its cast to size_t would ask for an enormous
  // reservation. The loop below then simply does not run.
  sleepers.reserve(static_cast<size_t>(std::max(extra, 0)));
  for (int i = 0; i < extra; ++i) {
    zephion::testing::ChildProcess sleeper("sleep", {"sleep", "300"}, true);
    // Stops at the first sleeper that fails to start, for example at a process limit. The label
    // below uses the number that did start.
    if (!sleeper.started()) break;
    sleepers.push_back(std::move(sleeper));
  }
  std::string label = "with " + std::to_string(sleepers.size()) + " extra";
  detect_row(label.c_str());
  // The watcher reads a process again until it is 15 s old: measure once they all are.
  std::this_thread::sleep_for(std::chrono::seconds(16));
  watch_row(label.c_str());
  sleepers.clear();

  // Scans, with every drive mapped to a folder of ours.
  std::string pattern = (fs::temp_directory_path() / "zephion-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  fs::path root = pattern;
  // Two sets of drives under one root: `empty` has the bare drive folders, `populated` the
  // launcher files written below.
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
  // The second library, on drive D, is the one named in the libraryfolders.vdf above, so the two
  // paths must stay in step.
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
  // Scanned once more outside the timing, only for the number of games printed.
  auto found = zephion::scan_installed_games(kHints, populated);
  std::printf("scan_installed_games, empty drives: %.3f ms (target <= 2 ms)\n", scan_empty);
  std::printf(
      "scan_installed_games, populated fixture (%zu games found): %.3f ms (target <= 2 ms)\n",
      found.size(), scan_full);
  fs::remove_all(root);

  prefix_rows();
  hostile_library_rows();
  epic_manifest_rows();

  zephion::HostSettings defaults;
  // The printed text says "port closed" whatever happens, so the row means that only when no
  // League game is running on the machine.
  double probe = median_ms(50, [&] { (void)zephion::check_league_live_game(defaults); });
  std::printf("check_league_live_game, port closed: %.3f ms (target <= 5 ms)\n", probe);
  return 0;
}
