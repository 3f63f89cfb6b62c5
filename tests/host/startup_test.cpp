// Start-up: the context thread and the context itself.
#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <fstream>

#include "host/app_context.h"
#include "host/version.h"
#include "platform/os_name.h"

namespace zephion {
namespace {

namespace fs = std::filesystem;

// Checks the helper that runs a callable on a thread of its own, then the function that turns
// options and page assets into the application context. The callable's outcome comes back as an
// optional error text, so the tests look at that value instead of catching. The context tests
// share a folder that is made before and removed after each test. Two of them break one input and
// expect a runtime_error.
TEST(ContextThread, RunsWithAnEightMebibyteStack) {
  size_t stack = 0;
  const auto error = run_on_large_stack([&] {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
  });
  EXPECT_FALSE(error.has_value());
  EXPECT_GE(stack, 8u * 1024 * 1024);
}

// An exception must not leave the thread; its what() text comes back as the returned error.
TEST(ContextThread, ReportsTheBuildFailure) {
  const auto error = run_on_large_stack([] { throw std::runtime_error("no context"); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, "no context");
}

class ContextBuild : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("zephion-ctx-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ContextBuild, CarriesWindowPageConfigAndCreatesTheDataDirectory) {
  Options o;
  o.settings.data_dir = dir / "nested" / "data";
  o.settings.api_url = "http://api";
  o.settings.web_url = "http://web";
  o.settings.site_url = "http://site";
  const AppContext ctx = build_app_context(o, embedded_assets());
  EXPECT_TRUE(fs::is_directory(o.settings.data_dir));
  EXPECT_EQ(ctx.window.label, "main");
  EXPECT_EQ(ctx.window.title, "Zephion - Play & Earn");
  EXPECT_EQ(ctx.window.width, 1280);
  EXPECT_EQ(ctx.window.height, 820);
  EXPECT_EQ(ctx.window.min_width, 1024);
  EXPECT_EQ(ctx.window.min_height, 680);
  EXPECT_FALSE(ctx.window.decorations);
  EXPECT_EQ(ctx.window.background_rgb, 0x0b0c0eu);
  // Compares the whole object, so an extra or missing key fails too.
  EXPECT_EQ(ctx.page_config, (nlohmann::json{{"apiUrl", "http://api"},
                                             {"webUrl", "http://web"},
                                             {"siteUrl", "http://site"},
                                             {"version", kVersion},
                                             {"os", platform::operating_system_name()},
                                             {"logLevel", "info"}}));
  // The comparison above calls the same OS function on both sides and would pass with an empty
  // name.
  EXPECT_FALSE(ctx.page_config["os"].get<std::string>().empty());
}

TEST_F(ContextBuild, FailsWhenTheDataDirectoryCannotExist) {
  // The temporary stream closes at the end of this statement, leaving a regular file where a
  // parent folder is needed.
  std::ofstream(dir / "file") << "x";
  Options o;
  o.settings.data_dir = dir / "file" / "data";
  EXPECT_THROW(build_app_context(o, embedded_assets()), std::runtime_error);
}

TEST_F(ContextBuild, FailsWithoutAnEntryPage) {
  Options o;
  // A usable folder, so the empty assets are what makes the build throw.
  o.settings.data_dir = dir;
  EXPECT_THROW(build_app_context(o, {}), std::runtime_error);
  o.dev = true;  // the dev server supplies the page
  EXPECT_NO_THROW(build_app_context(o, {}));
}

}  // namespace
}  // namespace zephion
