// Image names of running processes: the naming rule, and real processes read from /proc.

#include "platform/process_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "child_process.h"
#include "temp_tree.h"

namespace zephion::platform {
namespace {

using testing::ChildProcess;
using testing::sleep_binary;

// Under Wine the executable is the loader, the same for different games, so a Windows path in
// argv0 decides and its last component is the name. Otherwise the executable's file name is used,
// because argv0 can be rewritten, as "-bash" and the sshd title show. Without either, comm serves,
// then a fixed unknown name. Linux cuts comm to 15 bytes, as in "League of Legen", so it cannot
// stand in for a full name.
TEST(ChooseImageName, PrefersTheWindowsNameUnderWineElseTheExecutable) {
  struct Case {
    const char* argv0;
    std::optional<std::string_view> exe;
    const char* comm;
    std::string expected;
  } cases[] = {
      {"C:\\Riot Games\\League of Legends\\League of Legends.exe", "/usr/bin/wine64-preloader",
       "League of Legen", "League of Legends.exe"},
      {"C:/Program Files/Epic Games/Fortnite/FortniteClient-Win64-Shipping.exe",
       "/opt/proton/bin/wine64-preloader", "FortniteClient-", "FortniteClient-Win64-Shipping.exe"},
      {"Z:\\home\\u\\game\\cs2.exe", "/usr/bin/wine64-preloader", "cs2.exe", "cs2.exe"},
      {"/home/u/Steam/steamapps/common/Counter-Strike Global Offensive/game/bin/linuxsteamrt64/cs2",
       "/home/u/Steam/steamapps/common/Counter-Strike Global Offensive/game/bin/linuxsteamrt64/cs2",
       "cs2", "cs2"},
      {"bash", "/usr/bin/bash", "bash", "bash"},
      {"-bash", "/usr/bin/bash", "bash", "bash"},
      {"sshd: root@pts/0", "/usr/sbin/sshd", "sshd", "sshd"},
      {"/tmp/old", "/tmp/old (deleted)", "old", "old"},
      {"", std::nullopt, "kworker/0:1", "kworker/0:1"},  // kernel thread
      {"java", std::nullopt, "java", "java"},            // another user's process
      {"", std::nullopt, "", std::string(kUnknownProcessName)},
      {"C:\\Games\\caf\xff.exe", "/usr/bin/wine", "", "caf\xEF\xBF\xBD.exe"},
      {"sleep", "/usr/bin/sl\xffp", "", "sl\xEF\xBF\xBDp"},
      // A cut-off three-byte sequence is one replacement character, not one per byte.
      {"C:\\Games\\caf\xe2\x82.exe", "/usr/bin/wine", "", "caf\xEF\xBF\xBD.exe"},
  };
  // The " (deleted)" that Linux adds to the link of a removed executable is not part of the name,
  // so /tmp/old (deleted) gives old.
  for (const auto& c : cases) {
    EXPECT_EQ(choose_image_name(c.argv0, c.exe, c.comm), c.expected) << c.argv0;
  }
}

TEST(ProcProcessProvider, ReportsCopiesAndWineStyleProcessesByTheirWindowsNames) {
  testing::TempTree tree;
  // Names no game uses, so detection tests running beside this one are not disturbed.
  auto copy = tree.path("Zephion Copy.exe");
  // A real copy is needed here: the native child is named after its executable file, so sleep
  // itself has to carry the new name.
  std::filesystem::copy_file(sleep_binary(), copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  ChildProcess native(copy.string(), {copy.string(), "30"});
  // This child runs the plain sleep binary and only its argv0 looks like a Windows path, so the
  // expected name can come from nowhere but the command line.
  ChildProcess wine(sleep_binary(), {"C:\\Riot Games\\Zephion Test\\Zephion Wine.exe", "30"});
  ChildProcess invalid(sleep_binary(), {"D:/Games/Caf\xff.exe", "30"});
  ASSERT_TRUE(native.started());
  ASSERT_TRUE(wine.started());
  ASSERT_TRUE(invalid.started());

  std::vector<std::string> names;
  auto has = [&](const std::string& n) {
    return std::find(names.begin(), names.end(), n) != names.end();
  };
  // A child seen before its exec still shows this process's command line: look again briefly.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Each round takes a new listing. The pauses add up to at most 100 times 20 ms, about two
    // seconds, well inside the 30 seconds the children sleep.
    names = ProcProcessProvider().image_names();
    if (has("Zephion Copy.exe") && has("Zephion Wine.exe") && has("Caf\xEF\xBF\xBD.exe")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(has("Zephion Copy.exe"));
  EXPECT_TRUE(has("Zephion Wine.exe"));
  EXPECT_TRUE(has("Caf\xEF\xBF\xBD.exe"));
  EXPECT_TRUE(has("platform_tests"));  // this process, named after its executable
  for (const auto& n : names) EXPECT_FALSE(n.empty());
}

TEST(ProcProcessProvider, ReadsAFolderLaidOutLikeProc) {
  testing::TempTree tree;
  // The length is given because the text holds NUL separators, at which a string built from the
  // bare literal would stop: 16 bytes of path, a NUL, 7 of "-launch" and a NUL make 25.
  tree.file("proc/10/cmdline", std::string("C:\\Games\\Wow.exe\0-launch\0", 25));
  // An empty command line and no exe link leave only comm, whose closing newline must not end up
  // in the name.
  tree.file("proc/11/cmdline", "");
  tree.file("proc/11/comm", "kthreadd\n");
  tree.file("proc/12/cmdline", std::string("/usr/bin/ping\0-c\0", 17));
  tree.link("proc/12/exe", "/usr/bin/ping");
  // Only folders with numeric names are processes, so self and sys must add nothing to the list.
  tree.file("proc/self/cmdline", "ignored");
  tree.dir("proc/sys");
  auto names = ProcProcessProvider(tree.path("proc")).image_names();
  // Directory order is unspecified, so the names are sorted before the comparison; capitals sort
  // first, which puts Wow.exe ahead of kthreadd.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Wow.exe", "kthreadd", "ping"}));
  EXPECT_TRUE(ProcProcessProvider(tree.path("missing")).image_names().empty());
}

}  // namespace
}  // namespace zephion::platform
