// Running processes from a process snapshot: a real process started under a game's name.

#include "platform/windows/process_snapshot.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "host/command_api.h"
#include "win_temp.h"

namespace zephion::platform {
namespace {

// Checks the process snapshot against real processes. NamedProcess copies the idle program,
// expected beside the test binary, into a temporary folder under a chosen name, starts it and ends
// it on destruction. The tests then look for that name in the provider's list and in the result of
// detect_running_games.
std::filesystem::path own_folder() {
  wchar_t buffer[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return std::filesystem::path(buffer).parent_path();
}

// A copy of the idle program under `name`, running until the object goes.
class NamedProcess {
 public:
  NamedProcess(const testing::WinTempTree& tree, const std::string& name) {
    const auto image = tree.path(name);
    std::filesystem::copy_file(own_folder() / "win_idle_program.exe", image);
    // The quotes keep a path with spaces as one argument. CreateProcessW may write to its command
    // line, so it gets a mutable string.
    std::wstring command = L"\"" + image.wstring() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    started_ = CreateProcessW(image.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &si, &info_) != 0;
  }
  ~NamedProcess() {
    if (!started_) return;
    TerminateProcess(info_.hProcess, 0);
    // Termination is asynchronous. Without the wait the name could still be listed afterwards, and
    // the folder could not delete an image still in use.
    WaitForSingleObject(info_.hProcess, 10'000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  NamedProcess(const NamedProcess&) = delete;
  NamedProcess& operator=(const NamedProcess&) = delete;
  bool started() const { return started_; }

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ProcessSnapshot, SeesAProcessByItsImageName) {
  testing::WinTempTree tree;
  SnapshotProcessProvider provider;
  // Needs a machine where no other cs2.exe is running.
  EXPECT_FALSE(listed(provider.image_names(), "cs2.exe"));
  {
    NamedProcess game(tree, "cs2.exe");
    ASSERT_TRUE(game.started());
    EXPECT_TRUE(listed(provider.image_names(), "cs2.exe"));
    // The detector matches the catalogue's executable names without regard to case.
    auto running =
        detect_running_games({{"valorant", "VALORANT-Win64-Shipping.exe"}, {"cs2", "CS2.EXE"}});
    EXPECT_EQ(running, std::vector<std::string>{"cs2"});
  }
  EXPECT_FALSE(listed(provider.image_names(), "cs2.exe"));
}

TEST(ProcessSnapshot, UnicodeImageNamesArriveAsUtf8) {
  testing::WinTempTree tree;
  // Declared after the tree, so the process ends before its folder is removed.
  NamedProcess game(tree, "Spiel\xc3\xa9.exe");
  ASSERT_TRUE(game.started());
  EXPECT_TRUE(listed(SnapshotProcessProvider().image_names(), "Spiel\xc3\xa9.exe"));
}

}  // namespace
}  // namespace zephion::platform
