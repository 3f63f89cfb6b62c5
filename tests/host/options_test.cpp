// Settings resolution: option beats environment beats settings file beats build default.
#include "host/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "host/build_defaults.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace zephion {
namespace {

// The map is moved into the closure, so the lookup owns its variables and stays valid after the
// call. A name that is absent gives nullopt, while one set to "" gives an empty string, and the
// opener test depends on that difference.
EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(Options, DefaultsFollowXdgAndTheLocalService) {
  // HOME is left out, so the data folder can come only from XDG_DATA_HOME.
  const Options o = parse_options({}, env_of({{"XDG_DATA_HOME", "/x/share"}}));
  EXPECT_EQ(o.mode, RunMode::Window);
  EXPECT_EQ(o.settings.data_dir, "/x/share/zephion");
  EXPECT_EQ(o.settings.api_url, kDefaultApiUrl);
  // The dereference tests the first character: a build default that is empty makes the web URL
  // follow the API URL. The site URL has the same rule.
  EXPECT_EQ(o.settings.web_url, *kDefaultWebUrl ? kDefaultWebUrl : kDefaultApiUrl);
  EXPECT_EQ(o.settings.site_url, *kDefaultSiteUrl ? kDefaultSiteUrl : kDefaultApiUrl);
  EXPECT_FALSE(o.settings.league_ca_file.has_value());
  EXPECT_EQ(o.settings.auth_idle_limit, std::chrono::milliseconds(300'000));
  EXPECT_FALSE(o.automation);
  EXPECT_FALSE(o.start_minimized);
  EXPECT_TRUE(parse_options({"--minimized"}, env_of({})).start_minimized);
}

TEST(Options, OpenerAndStartupTraceComeFromTheEnvironment) {
  // A variable that is set but empty counts as unset, so no opener is recorded.
  const Options none = parse_options({}, env_of({{"ZEPHION_OPENER", ""}}));
  EXPECT_FALSE(none.settings.opener_program.has_value());
  EXPECT_FALSE(none.settings.startup_trace.has_value());
  const Options o = parse_options(
      {}, env_of({{"ZEPHION_OPENER", "/bin/echo"}, {"ZEPHION_STARTUP_TRACE", "/tmp/trace.log"}}));
  EXPECT_EQ(o.settings.opener_program, std::optional<std::string>("/bin/echo"));
  EXPECT_EQ(o.settings.startup_trace, std::optional<std::filesystem::path>("/tmp/trace.log"));
}

TEST(Options, EnvironmentThenOptionsWin) {
  // ZEPHION_WEB_URL is left out on purpose of the check below: with no web URL given, the web URL
  // has to take the API URL from the same environment.
  const auto env = env_of({{"ZEPHION_DATA_DIR", "/env/data"},
                           {"ZEPHION_API_URL", "http://env-api"},
                           {"ZEPHION_SITE_URL", "http://env-site"},
                           {"ZEPHION_LEAGUE_CA", "/env/ca.pem"},
                           {"ZEPHION_AUTH_IDLE_MS", "1500"},
                           {"ZEPHION_DRIVE_C", "/env/c"},
                           {"ZEPHION_DRIVE_D", "/env/d"}});
  const Options from_env = parse_options({}, env);
  EXPECT_EQ(from_env.settings.data_dir, "/env/data");
  EXPECT_EQ(from_env.settings.api_url, "http://env-api");
  EXPECT_EQ(from_env.settings.web_url, "http://env-api");  // follows the API URL
  EXPECT_EQ(from_env.settings.site_url, "http://env-site");
  EXPECT_EQ(from_env.settings.league_ca_file, std::filesystem::path("/env/ca.pem"));
  EXPECT_EQ(from_env.settings.auth_idle_limit, std::chrono::milliseconds(1500));
  // Overrides are keyed by the upper-case drive letter, taken here from the end of the variable's
  // name.
  EXPECT_EQ(from_env.settings.drive_overrides.at('C'), "/env/c");

  // The same environment is passed again, so each value that differs from the first parse was won
  // by an option. Both spellings are covered, "--name value" and "--name=value", and the
  // lower-case "c=/opt/c" has to land on key 'C'.
  const Options o =
      parse_options({"--data-dir", "/opt/data", "--api-url=http://opt-api", "--drive", "c=/opt/c",
                     "--auth-idle-ms", "20", "--league-ca", "/opt/ca.pem", "--automation"},
                    env);
  EXPECT_EQ(o.settings.data_dir, "/opt/data");
  EXPECT_EQ(o.settings.api_url, "http://opt-api");
  EXPECT_EQ(o.settings.web_url, "http://opt-api");
  EXPECT_EQ(o.settings.site_url, "http://env-site");  // set on its own, stays
  EXPECT_EQ(o.settings.drive_overrides.at('C'), "/opt/c");
  // Overrides merge letter by letter: the option replaces C and leaves D from the environment.
  EXPECT_EQ(o.settings.drive_overrides.at('D'), "/env/d");
  EXPECT_EQ(o.settings.auth_idle_limit, std::chrono::milliseconds(20));
  EXPECT_EQ(o.settings.league_ca_file, std::filesystem::path("/opt/ca.pem"));
  EXPECT_TRUE(o.automation);
}

#if !defined(_WIN32)  // the Windows build reads no settings file yet
// A settings file read by the real reader, from a temporary XDG_CONFIG_HOME.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name make the folder unique, so tests running side by side
    // don't share a settings file.
    home_ = std::filesystem::temp_directory_path() /
            ("zephion-conf-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(home_ / "zephion");
  }
  void TearDown() override { std::filesystem::remove_all(home_); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next parse. Opening it also truncates, so a second write replaces the first.
  void write(const std::string& text) { std::ofstream(home_ / "zephion" / "zephion.conf") << text; }
  // The environment is taken by value because the folder is added to it. That entry replaces one
  // given by the caller, so the reader can't reach the user's own settings file.
  Options parse(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    env["XDG_CONFIG_HOME"] = home_.string();
    return parse_options(args, env_of(env), read_config_file);
  }
  std::filesystem::path home_;
};

TEST_F(SettingsFile, SitsBetweenTheEnvironmentAndTheBuildDefault) {
  write(
      "# a distribution's service\n"
      "[zephion]\n"
      "api-url=https://api.example.org\n"
      "site-url=https://example.org\n"
      "data-dir=/file/data\\sdir\n"
      "auth-idle-ms=900\n"
      "drive-e=/file/e\n"
      "unknown-key=kept out\n"
      "[other]\n"
      "api-url=http://not-ours\n");
  const Options file = parse({});
  EXPECT_EQ(file.settings.api_url, "https://api.example.org");
  EXPECT_EQ(file.settings.web_url, "https://api.example.org");  // follows the API URL
  EXPECT_EQ(file.settings.site_url, "https://example.org");
  EXPECT_EQ(file.settings.data_dir, "/file/data dir");  // the key file's \s escape
  EXPECT_EQ(file.settings.auth_idle_limit, std::chrono::milliseconds(900));
  EXPECT_EQ(file.settings.drive_overrides.at('E'), "/file/e");

  // Only the API URL is overridden, so the web URL moves with it while the file's site URL stays.
  const Options env = parse({}, {{"ZEPHION_API_URL", "http://env-api"}});
  EXPECT_EQ(env.settings.api_url, "http://env-api");
  EXPECT_EQ(env.settings.web_url, "http://env-api");
  EXPECT_EQ(env.settings.site_url, "https://example.org");  // set in the file, stays

  // All three sources name an API URL here, and the option has to win over both others. The data
  // folder is set in the file and by option only.
  const Options opt = parse({"--api-url", "http://opt-api", "--data-dir", "/opt"},
                            {{"ZEPHION_API_URL", "http://env"}});
  EXPECT_EQ(opt.settings.api_url, "http://opt-api");
  EXPECT_EQ(opt.settings.data_dir, "/opt");
}

TEST_F(SettingsFile, MissingOrWithoutOurGroupChangesNothing) {
  // SetUp makes the folder but no file, so this parse meets a missing file and must not throw.
  const Options none = parse({});
  EXPECT_EQ(none.settings.api_url, kDefaultApiUrl);
  write("[other]\napi-url=http://not-ours\n");
  EXPECT_EQ(parse({}).settings.api_url, kDefaultApiUrl);
  write("[zephion]\napi-url=\n");  // empty means unset, as in the environment
  EXPECT_EQ(parse({}).settings.api_url, kDefaultApiUrl);
}

TEST_F(SettingsFile, BadFilesAreUsageErrorsNamingTheFile) {
  // In order: a key before any group, a line without "=", a limit that is no number, a drive name
  // of two letters, and bytes that are not UTF-8.
  for (const char* text :
       {"api-url=no group\n", "[zephion]\njust words\n", "[zephion]\nauth-idle-ms=soon\n",
        "[zephion]\ndrive-CC=/x\n", "[zephion]\napi-url=\xff\xfe\n"}) {
    write(text);
    try {
      parse({});
      // Reached only when parse did not throw. The failure is recorded without ending the loop, so
      // the remaining texts are still tried.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find("zephion.conf"), std::string::npos) << e.what();
    }
  }
}

#endif

TEST(Options, SettingsFilePathFollowsXdg) {
  EXPECT_EQ(config_file_path(env_of({{"XDG_CONFIG_HOME", "/x/cfg"}, {"HOME", "/h"}})),
            std::filesystem::path("/x/cfg/zephion/zephion.conf"));
  EXPECT_EQ(config_file_path(env_of({{"HOME", "/h"}})),
            std::filesystem::path("/h/.config/zephion/zephion.conf"));
  // With neither variable set there is no path at all, which differs from a path to a file that is
  // missing.
  EXPECT_FALSE(config_file_path(env_of({})).has_value());
}

TEST(Options, InvokeForms) {
  const auto env = env_of({});
  const Options one = parse_options({"--invoke", "greet", R"({"name":"Ada"})"}, env);
  EXPECT_EQ(one.mode, RunMode::Invoke);
  EXPECT_EQ(one.invoke_command, "greet");
  EXPECT_EQ(one.invoke_args, R"({"name":"Ada"})");
  // Arguments are optional after the command name and default to an empty JSON object.
  const Options bare = parse_options({"--invoke", "cancel_auth_listener"}, env);
  EXPECT_EQ(bare.invoke_args, "{}");
  // A lone "-" in place of a name selects reading calls from stdin.
  EXPECT_EQ(parse_options({"--invoke", "-"}, env).mode, RunMode::InvokeStdin);
  EXPECT_EQ(parse_options({"--version"}, env).mode, RunMode::Version);
  EXPECT_EQ(parse_options({"--help"}, env).mode, RunMode::Help);
}

TEST(Options, BadCommandLinesAreUsageErrors) {
  const auto env = env_of({});
  // The cases cover an unknown option, a stray word, options lacking their value, malformed
  // drives, and idle limits that are not a number or are zero. None of the lists is empty, because
  // the loop prints args[0] on failure.
  const std::vector<std::vector<std::string>> bad = {
      {"--frobnicate"},        {"stray"},        {"--data-dir"},
      {"--drive", "CC=/x"},    {"--drive", "C"}, {"--auth-idle-ms", "soon"},
      {"--auth-idle-ms", "0"}, {"--invoke"},
  };
  for (const auto& args : bad) {
    EXPECT_THROW(parse_options(args, env), UsageError) << args[0];
  }
  // Values from the environment pass the same range check as options: a negative limit is an error
  // and does not fall back to the default.
  EXPECT_THROW(parse_options({}, env_of({{"ZEPHION_AUTH_IDLE_MS", "-5"}})), UsageError);
}

}  // namespace
}  // namespace zephion
