// Settings resolution: option beats environment beats default.
#include "host/options.h"

#include <gtest/gtest.h>

#include <map>

namespace zephion {
namespace {

EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(Options, DefaultsFollowXdgAndTheLocalService) {
  const Options o = parse_options({}, env_of({{"XDG_DATA_HOME", "/x/share"}}));
  EXPECT_EQ(o.mode, RunMode::Window);
  EXPECT_EQ(o.settings.data_dir, "/x/share/zephion");
  EXPECT_EQ(o.settings.api_url, "http://127.0.0.1:8090");
  EXPECT_EQ(o.settings.web_url, "http://127.0.0.1:8090");
  EXPECT_EQ(o.settings.site_url, "http://127.0.0.1:8090");
  EXPECT_FALSE(o.settings.league_ca_file.has_value());
  EXPECT_EQ(o.settings.auth_idle_limit, std::chrono::milliseconds(300'000));
  EXPECT_FALSE(o.automation);
  EXPECT_FALSE(o.start_minimized);
  EXPECT_TRUE(parse_options({"--minimized"}, env_of({})).start_minimized);
}

TEST(Options, EnvironmentThenOptionsWin) {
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
  EXPECT_EQ(from_env.settings.drive_overrides.at('C'), "/env/c");

  const Options o =
      parse_options({"--data-dir", "/opt/data", "--api-url=http://opt-api", "--drive", "c=/opt/c",
                     "--auth-idle-ms", "20", "--league-ca", "/opt/ca.pem", "--automation"},
                    env);
  EXPECT_EQ(o.settings.data_dir, "/opt/data");
  EXPECT_EQ(o.settings.api_url, "http://opt-api");
  EXPECT_EQ(o.settings.web_url, "http://opt-api");
  EXPECT_EQ(o.settings.site_url, "http://env-site");  // set on its own, stays
  EXPECT_EQ(o.settings.drive_overrides.at('C'), "/opt/c");
  EXPECT_EQ(o.settings.drive_overrides.at('D'), "/env/d");
  EXPECT_EQ(o.settings.auth_idle_limit, std::chrono::milliseconds(20));
  EXPECT_EQ(o.settings.league_ca_file, std::filesystem::path("/opt/ca.pem"));
  EXPECT_TRUE(o.automation);
}

TEST(Options, InvokeForms) {
  const auto env = env_of({});
  const Options one = parse_options({"--invoke", "greet", R"({"name":"Ada"})"}, env);
  EXPECT_EQ(one.mode, RunMode::Invoke);
  EXPECT_EQ(one.invoke_command, "greet");
  EXPECT_EQ(one.invoke_args, R"({"name":"Ada"})");
  const Options bare = parse_options({"--invoke", "cancel_auth_listener"}, env);
  EXPECT_EQ(bare.invoke_args, "{}");
  EXPECT_EQ(parse_options({"--invoke", "-"}, env).mode, RunMode::InvokeStdin);
  EXPECT_EQ(parse_options({"--version"}, env).mode, RunMode::Version);
  EXPECT_EQ(parse_options({"--help"}, env).mode, RunMode::Help);
}

TEST(Options, BadCommandLinesAreUsageErrors) {
  const auto env = env_of({});
  const std::vector<std::vector<std::string>> bad = {
      {"--frobnicate"},        {"stray"},        {"--data-dir"},
      {"--drive", "CC=/x"},    {"--drive", "C"}, {"--auth-idle-ms", "soon"},
      {"--auth-idle-ms", "0"}, {"--invoke"},
  };
  for (const auto& args : bad) {
    EXPECT_THROW(parse_options(args, env), UsageError) << args[0];
  }
  EXPECT_THROW(parse_options({}, env_of({{"ZEPHION_AUTH_IDLE_MS", "-5"}})), UsageError);
}

}  // namespace
}  // namespace zephion
