// The incremental process list: what it reads again, what it keeps, and zombies.

#include "platform/process_table.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "child_process.h"
#include "platform/proc_files.h"
#include "platform/process_list.h"
#include "temp_tree.h"

namespace zephion::platform {
namespace {

using testing::ChildProcess;
using testing::sleep_binary;

std::uint64_t now_ticks() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * static_cast<std::uint64_t>(sysconf(_SC_CLK_TCK));
}

// A stat line as the kernel writes it, with the fields this program reads set.
std::string stat_line(int pid, const std::string& comm, char state, int threads,
                      std::uint64_t start) {
  std::string line = std::to_string(pid) + " (" + comm + ") " + state;
  for (int field = 4; field <= 52; ++field) {
    if (field == 20) {
      line += " " + std::to_string(threads);
    } else if (field == 22) {
      line += " " + std::to_string(start);
    } else {
      line += " 0";
    }
  }
  return line + "\n";
}

std::vector<std::string> names_of(const std::vector<ProcessTable::Process>& processes) {
  std::vector<std::string> names;
  for (const auto& p : processes) names.emplace_back(p.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ParseStat, ReadsStateThreadsAndStartWhateverTheName) {
  auto stat = proc::parse_stat(stat_line(7, "a) (b", 'S', 4, 12345));
  ASSERT_TRUE(stat);
  EXPECT_EQ(stat->comm, "a) (b");
  EXPECT_EQ(stat->state, 'S');
  EXPECT_EQ(stat->threads, 4);
  EXPECT_EQ(stat->start_ticks, 12345u);
  for (const char* bad : {"", "7 (x", "7 (x) S 1 2", "7 (x) SS 1", "garbage"}) {
    EXPECT_FALSE(proc::parse_stat(bad)) << bad;
  }
}

TEST(ParseStat, AZombieIsAnEndedProcessNotALeaderWhoseThreadsRun) {
  EXPECT_TRUE(proc::is_zombie(*proc::parse_stat(stat_line(7, "cs2.exe", 'Z', 1, 5))));
  EXPECT_FALSE(proc::is_zombie(*proc::parse_stat(stat_line(7, "cs2.exe", 'Z', 3, 5))));
  EXPECT_FALSE(proc::is_zombie(*proc::parse_stat(stat_line(7, "cs2.exe", 'S', 1, 5))));
}

TEST(ProcessTable, ReadsSettledProcessesOnceAndNewOnesWhenTheyCome) {
  testing::TempTree tree;
  const std::uint64_t old = 1;  // started just after boot: long settled
  tree.file("proc/10/stat", stat_line(10, "ping", 'S', 1, old));
  tree.file("proc/10/cmdline", std::string("/usr/bin/ping\0-c\0", 17));
  tree.link("proc/10/exe", "/usr/bin/ping");
  tree.file("proc/11/stat", stat_line(11, "Wow.exe", 'S', 1, old));
  tree.file("proc/11/cmdline", std::string("C:\\Games\\Wow.exe\0", 17));
  tree.file("proc/12/stat", stat_line(12, "cs2.exe", 'Z', 1, old));  // a zombie
  tree.file("proc/13/stat", stat_line(13, "cs2.exe", 'Z', 2, old));  // leader of live threads
  ProcessTable table(tree.path("proc"));

  EXPECT_EQ(names_of(table.refresh()), (std::vector<std::string>{"Wow.exe", "cs2.exe", "ping"}));
  EXPECT_EQ(table.last_reads(), 4u);
  // Settled: a changed command line is not even read.
  tree.file("proc/10/cmdline", std::string("C:\\Games\\Other.exe\0", 19));
  EXPECT_EQ(names_of(table.refresh()), (std::vector<std::string>{"Wow.exe", "cs2.exe", "ping"}));
  EXPECT_EQ(table.last_reads(), 0u);

  tree.file("proc/14/stat", stat_line(14, "bash", 'S', 1, old));
  tree.file("proc/14/cmdline", std::string("bash\0", 5));
  tree.link("proc/14/exe", "/usr/bin/bash");
  std::filesystem::remove_all(tree.path("proc/11"));
  EXPECT_EQ(names_of(table.refresh()), (std::vector<std::string>{"bash", "cs2.exe", "ping"}));
  EXPECT_EQ(table.last_reads(), 1u);
}

TEST(ProcessTable, ReadsYoungProcessesAndUnnamedWineLoadersAgain) {
  testing::TempTree tree;
  // Wine starts the loader and writes the Windows path over argv[0] later, in place.
  tree.file("proc/20/stat", stat_line(20, "wine64-preloade", 'S', 1, 1));
  tree.file("proc/20/cmdline", std::string("/usr/bin/wine64-preloader\0", 26));
  tree.link("proc/20/exe", "/usr/bin/wine64-preloader");
  // A script just started, which will exec its game.
  tree.file("proc/21/stat", stat_line(21, "sh", 'S', 1, now_ticks()));
  tree.file("proc/21/cmdline", std::string("sh\0run.sh\0", 10));
  tree.link("proc/21/exe", "/usr/bin/dash");
  ProcessTable table(tree.path("proc"));
  const auto first = table.refresh();
  EXPECT_EQ(names_of(first), (std::vector<std::string>{"dash", "wine64-preloader"}));

  tree.file("proc/20/cmdline", std::string("C:\\Riot Games\\League of Legends.exe\0", 37));
  std::filesystem::remove(tree.path("proc/21/exe"));
  tree.link("proc/21/exe", "/games/cs2");
  std::uint64_t serial_before = 0;
  for (const auto& p : first) {
    if (p.pid == 21) serial_before = p.serial;
  }
  const auto& second = table.refresh();
  EXPECT_EQ(names_of(second), (std::vector<std::string>{"League of Legends.exe", "cs2"}));
  EXPECT_EQ(table.last_reads(), 2u);
  for (const auto& p : second) {
    if (p.pid == 21) {
      EXPECT_NE(p.serial, serial_before);
    }
  }
  // Named now, and long started: left alone from here on.
  table.refresh();
  EXPECT_EQ(table.last_reads(), 1u);  // only the young script
}

TEST(ProcessTable, RealProcessesAndAZombieOfAGame) {
  testing::TempTree tree;
  // Unique names short enough to survive in comm, which is all a zombie shows.
  auto copy = tree.path("zphtbl.exe");
  std::filesystem::copy_file(sleep_binary(), copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  ChildProcess child(copy.string(), {copy.string(), "30"});
  ASSERT_TRUE(child.started());

  ProcessTable table;
  auto listed = [&] {
    for (const auto& p : table.refresh()) {
      if (p.pid == child.pid()) return std::string(p.name);
    }
    return std::string();
  };
  std::string name;
  for (int attempt = 0; attempt < 100 && name != "zphtbl.exe"; ++attempt) {
    name = listed();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(name, "zphtbl.exe");
  EXPECT_TRUE(table.confirm(child.pid()));

  ::kill(child.pid(), SIGKILL);  // not reaped yet: a zombie
  bool zombie_seen = false;
  for (int attempt = 0; attempt < 100 && !zombie_seen; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    zombie_seen = !table.confirm(child.pid());
  }
  EXPECT_TRUE(zombie_seen);
  EXPECT_EQ(listed(), "");
  // The one-shot listing leaves it out too.
  auto names = ProcProcessProvider().image_names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "zphtbl.exe"), 0);
  // And a fresh table, which reads it for the first time.
  ProcessTable fresh;
  for (const auto& p : fresh.refresh()) EXPECT_NE(p.pid, child.pid());
}

}  // namespace
}  // namespace zephion::platform
