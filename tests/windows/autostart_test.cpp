// The autostart entry in the real registry (Wine's), read back the way Windows starts it:
// the Run key's value parsed as a command line by CommandLineToArgvW.
#include <windows.h>
//
#include <gtest/gtest.h>
#include <shellapi.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/autostart.h"
#include "platform/environment.h"
#include "platform/running_program.h"

namespace zephion::platform {
namespace {

// Drives apply_autostart against the current user's Run key and checks the result in two ways:
// run_value fetches the raw string, and argv_of splits it into arguments. The fixture's tests
// share one registry value named Zephion, so they depend on its clearing between them and must not
// run in parallel under the same user. The last test stands apart and checks running_program.
const wchar_t* const kRun = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::optional<std::wstring> run_value(const wchar_t* name) {
  DWORD bytes = 0;
  // With a null buffer this call only reports the size in bytes, terminator included. A missing
  // key, a missing value and a value of another type all end here as nullopt.
  if (RegGetValueW(HKEY_CURRENT_USER, kRun, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring value(bytes / sizeof(wchar_t), L'\0');
  EXPECT_EQ(
      RegGetValueW(HKEY_CURRENT_USER, kRun, name, RRF_RT_REG_SZ, nullptr, value.data(), &bytes),
      ERROR_SUCCESS);
  // The size counted the terminator, so the string still ends in L'\0' and would compare unequal
  // to a literal without this cut.
  value.resize(wcslen(value.c_str()));
  return value;
}

std::vector<std::wstring> argv_of(const std::wstring& command) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(command.c_str(), &argc);
  // Copies the arguments before LocalFree releases the block that holds both the pointers and
  // their text. When parsing fails argv is null, the range is empty and so is the result.
  std::vector<std::wstring> out(argv, argv + (argv ? argc : 0));
  LocalFree(argv);
  return out;
}

// Every test starts and ends without the entry.
class RunKeyAutostart : public ::testing::Test {
 protected:
  // Enabled is false here, so the call removes the entry, and one left by an aborted run cannot
  // pass for this test's own.
  void SetUp() override { apply_autostart(env_, L"C:\\z.exe", false, false); }
  void TearDown() override { apply_autostart(env_, L"C:\\z.exe", false, false); }
  ProcessEnvironment env_;
};

TEST_F(RunKeyAutostart, StartsTheProgramByItsQuotedPathWithMinimizedWhenAsked) {
  apply_autostart(env_, L"C:\\Program Files\\Zephion\\zephion.exe", true, true);
  EXPECT_EQ(run_value(L"Zephion"), L"\"C:\\Program Files\\Zephion\\zephion.exe\" --minimized");
  apply_autostart(env_, L"C:\\Program Files\\Zephion\\zephion.exe", true, false);
  EXPECT_EQ(run_value(L"Zephion"), L"\"C:\\Program Files\\Zephion\\zephion.exe\"");
}

TEST_F(RunKeyAutostart, CommandLineGivesBackThePathWhateverItHolds) {
  for (const std::wstring path :
       {L"C:\\Games\\zephion.exe", L"C:\\Program Files (x86)\\Zephion\\zephion.exe",
        L"D:\\a & b; c^d\\it's (z)\\zephion.exe", L"C:\\trailing space \\z.exe",
        L"C:\\Users\\\u00c9mile\\\u6e38\u620f\\zephion.exe", L"C:\\dir --minimized\\z.exe"}) {
    for (bool minimized : {false, true}) {
      apply_autostart(env_, path, true, minimized);
      const auto value = run_value(L"Zephion");
      ASSERT_TRUE(value.has_value());
      // The path must come back as exactly one argument. For C:\dir --minimized\z.exe that means
      // one argument in all without the option and two with it, though the text --minimized also
      // stands inside the path.
      std::vector<std::wstring> expected{path};
      if (minimized) expected.emplace_back(L"--minimized");
      EXPECT_EQ(argv_of(*value), expected) << ::testing::PrintToString(path);
    }
  }
}

TEST_F(RunKeyAutostart, RemovesOnlyItsOwnValueAndRemovingTwiceIsNothing) {
  HKEY run = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRun, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &run,
                            nullptr),
            ERROR_SUCCESS);
  const std::wstring other = L"\"C:\\Other\\other.exe\"";
  // The size is in bytes and includes the terminator: 20 characters with the quotes, plus one,
  // times 2 gives 42.
  RegSetValueExW(run, L"Other", 0, REG_SZ, reinterpret_cast<const BYTE*>(other.c_str()),
                 static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t)));
  apply_autostart(env_, L"C:\\Games\\zephion.exe", true, false);
  apply_autostart(env_, L"C:\\Games\\zephion.exe", false, false);
  EXPECT_EQ(run_value(L"Zephion"), std::nullopt);
  EXPECT_EQ(run_value(L"Other"), other);
  // Minimized is true on purpose: it must not matter when the entry is being removed.
  EXPECT_NO_THROW(apply_autostart(env_, L"C:\\Games\\zephion.exe", false, true));
  RegDeleteValueW(run, L"Other");
  RegCloseKey(run);
}

TEST_F(RunKeyAutostart, WorksWhenTheRunKeyDoesNotExistYet) {
  // A fresh profile need not have the key: removing is then nothing, writing creates it.
  RegDeleteKeyW(HKEY_CURRENT_USER, kRun);
  EXPECT_NO_THROW(apply_autostart(env_, L"C:\\Games\\zephion.exe", false, false));
  apply_autostart(env_, L"C:\\Games\\zephion.exe", true, false);
  EXPECT_EQ(run_value(L"Zephion"), L"\"C:\\Games\\zephion.exe\"");
}

TEST_F(RunKeyAutostart, RefusesPathsNoCommandLineCanHoldAndKeepsTheEntryItHad) {
  apply_autostart(env_, L"C:\\Games\\zephion.exe", true, true);
  // A quote would end the quoted program name early: `C:\a" --evil "b\z.exe`.
  for (const std::wstring path : {L"C:\\a\" --evil \"b\\z.exe", L"C:\\new\nline\\z.exe",
                                  L"zephion.exe", L"Games\\zephion.exe"}) {
    EXPECT_THROW(apply_autostart(env_, path, true, false), std::invalid_argument)
        << ::testing::PrintToString(path);
  }
  // The shell runs command lines of up to 260 characters: 259 fit, 271 do not.
  const std::wstring long_path = L"C:\\" + std::wstring(250, L'a') + L".exe";
  // The path has 3 + 250 + 4 = 257 characters. Its quotes make 259, and the 12 of " --minimized"
  // bring it to 271.
  EXPECT_THROW(apply_autostart(env_, long_path, true, true), std::invalid_argument);
  // Still the value written at the start, so a refused call must throw before it changes the
  // registry.
  EXPECT_EQ(run_value(L"Zephion"), L"\"C:\\Games\\zephion.exe\" --minimized");
  apply_autostart(env_, long_path, true, false);
  EXPECT_EQ(run_value(L"Zephion"), L"\"" + long_path + L"\"");
}

TEST(RunningProgram, IsThisTestProgramsOwnFile) {
  const auto program = running_program();
  EXPECT_TRUE(program.is_absolute());
  // Tied to the name of the test executable: renaming that build target means changing this too.
  EXPECT_EQ(program.filename(), L"win_providers_test.exe");
  EXPECT_TRUE(std::filesystem::is_regular_file(program));
}

}  // namespace
}  // namespace zephion::platform
