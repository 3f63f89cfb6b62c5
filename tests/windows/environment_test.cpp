// The environment as Unicode text, and the profile folders Windows itself sets.

#include "platform/environment.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace zephion::platform {
namespace {

TEST(WindowsEnvironment, ReadsUnicodeValuesAndTheProfileFolders) {
  SetEnvironmentVariableW(L"ZEPHION_TEST_NAME", L"\u00c9mile \u6e38\u620f");
  // The C runtime's copy is what _wgetenv reads.
  _wputenv(L"ZEPHION_TEST_NAME=\u00c9mile \u6e38\u620f");
  ProcessEnvironment env;
  EXPECT_EQ(env.get("ZEPHION_TEST_NAME"), "\xc3\x89mile \xe6\xb8\xb8\xe6\x88\x8f");
  EXPECT_EQ(env.get("ZEPHION_TEST_NEVER_SET"), std::nullopt);
  auto roaming = roaming_app_data(env);
  auto local = local_app_data(env);
  ASSERT_TRUE(roaming.has_value());
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(roaming, env.get("APPDATA"));
  EXPECT_EQ(local, env.get("LOCALAPPDATA"));
  EXPECT_EQ(roaming->substr(1, 2), ":\\");
}

}  // namespace
}  // namespace zephion::platform
