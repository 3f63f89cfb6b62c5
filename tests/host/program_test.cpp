// The built program: --invoke, usage errors and the failed start-up path.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/build_defaults.h"
#include "host/version.h"

namespace {

namespace fs = std::filesystem;

// ZEPHION_BIN points the tests at another binary, such as an installed one. Without it they use
// the one in the build folder.
std::string program() {
  if (const char* bin = std::getenv("ZEPHION_BIN")) return bin;
  return std::string(ZEPHION_BINARY_DIR) + "/zephion";
}

// The code is the exit status, or -1 if the program did not exit normally, for instance when a
// signal ended it.
struct ProgramRun {
  int code;
  std::string out;
  std::string err;
};

// Inside single quotes the shell treats each character literally, so only the quote itself needs
// work: it closes the string, adds an escaped quote and opens it again. For example, it's becomes
// 'it'\''s'.
std::string quote(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// Runs the program through the shell; `input` goes to its stdin.
ProgramRun run(const std::string& args, const std::string& input = "",
               const std::string& env = "") {
  // The folder is named after the test process, so successive runs reuse the name. That works
  // because each run removes it before returning; two runs at once in one process would clash.
  const fs::path dir = fs::temp_directory_path() / ("zephion-prog-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "in") << input;
  // The env text comes straight after env's own option, so a caller can pass further -u options
  // followed by assignments. The args go in unquoted for the shell to split, so a caller has to
  // quote whatever holds blanks or quotes. DISPLAY is removed for each run.
  const std::string cmd = "env -u DISPLAY " + env + " " + quote(program()) + " " + args + " <" +
                          quote((dir / "in").string()) + " >" + quote((dir / "out").string()) +
                          " 2>" + quote((dir / "err").string());
  const int status = std::system(cmd.c_str());
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  // Both outputs are read before the folder is removed.
  ProgramRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir / "out"),
               slurp(dir / "err")};
  fs::remove_all(dir);
  return r;
}

TEST(Program, InvokeGreetPrintsOneJsonLine) {
  const ProgramRun r = run("--invoke greet '{\"name\":\"Ada\"}'");
  EXPECT_EQ(r.code, 0);
  // The reply is JSON, so the string arrives with its double quotes and one line break.
  EXPECT_EQ(r.out, "\"Hello, Ada! You've been greeted from C++!\"\n");
}

// Two kinds of failure are told apart: a command that is refused exits 1 with its error as JSON on
// stdout, while arguments that don't parse exit 2 with a message on stderr.
TEST(Program, InvokeRejectionExitsOne) {
  const ProgramRun unknown = run("--invoke nope");
  EXPECT_EQ(unknown.code, 1);
  EXPECT_EQ(unknown.out, "\"Command nope not found\"\n");
  const ProgramRun bad_json = run("--invoke greet '{\"name\":'");
  EXPECT_EQ(bad_json.code, 2);
  EXPECT_FALSE(bad_json.err.empty());
}

TEST(Program, InvokeStdinRunsASequence) {
  // Seven lines go in: a greeting, an empty line, one of only white space, a cancel, a greeting
  // without a name, one that is not JSON, and an unknown command. Replies are matched by position,
  // so a skipped line would shift those after it.
  const ProgramRun r =
      run("--invoke -",
          "[\"greet\", {\"name\":\"B\"}]\n\n \t\r\n[\"cancel_auth_listener\", {}]\n"
          "[\"greet\", {}]\nnot json\n[\"nope\", {}]\n");
  // Errors in single lines don't change the exit code; they are reported in the replies.
  EXPECT_EQ(r.code, 0);
  std::istringstream lines(r.out);
  std::vector<nlohmann::json> replies;
  for (std::string line; std::getline(lines, line);) replies.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(replies.size(), 7u) << r.out;
  EXPECT_EQ(replies[0], (nlohmann::json{{"ok", "Hello, B! You've been greeted from C++!"}}));
  // Every line is answered, blank ones too.
  for (int blank : {1, 2}) {
    // An rfind that starts at 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(replies[blank]["err"].get<std::string>().rfind("not valid JSON: ", 0), 0u)
        << replies[blank];
  }
  EXPECT_EQ(replies[3], (nlohmann::json{{"ok", nullptr}}));
  EXPECT_EQ(replies[4]["err"],
            "invalid args `name` for command `greet`: command greet missing required key name");
  EXPECT_TRUE(replies[5].contains("err"));
  EXPECT_EQ(replies[6], (nlohmann::json{{"err", "Command nope not found"}}));
}

TEST(Program, InvokeStdinRefusesALineOver16MiBAndGoesOn) {
  // One well-formed list entry, repeated until the line passes the cap.
  const std::string targets = "{\"id\":\"x\",\"path\":\"C:\\\\x\"},";
  std::string huge = "[\"scan_installed_games\",{\"targets\":[";
  while (huge.size() <= 16 * 1024 * 1024) huge += targets;
  // The last entry loses its trailing comma so that the line is valid JSON. Its length is then the
  // only ground for refusing it.
  huge += targets.substr(0, targets.size() - 1) + "]}]\n";
  const ProgramRun r = run("--invoke -", huge + "[\"greet\", {\"name\":\"C\"}]\n");
  EXPECT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<nlohmann::json> replies;
  for (std::string line; std::getline(lines, line);) replies.push_back(nlohmann::json::parse(line));
  // Two replies show that the rest of the long line was skipped up to its line break and not taken
  // for further calls.
  ASSERT_EQ(replies.size(), 2u) << r.out.substr(0, 400);
  EXPECT_EQ(replies[0],
            (nlohmann::json{{"err", "the line is longer than 16 MiB; it was not read"}}));
  EXPECT_EQ(replies[1], (nlohmann::json{{"ok", "Hello, C! You've been greeted from C++!"}}));
}

// {"name": [[...]]} with the name's value `levels` arrays deep.
std::string nested_name(std::size_t levels) {
  // The object around the name counts as a level too, so nested_name(127) is 128 levels deep and
  // nested_name(128) is 129.
  return "{\"name\":" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

TEST(Program, InvokeRefusesArgumentsNestedTooDeep) {
  // 128 levels are arguments like any other: the wrong type for `name`.
  const ProgramRun deepest = run("--invoke greet " + quote(nested_name(127)));
  EXPECT_EQ(deepest.code, 1);
  EXPECT_EQ(deepest.out,
            "\"invalid args `name` for command `greet`: invalid type: sequence, expected a "
            "string\"\n");
  // One level more changes the kind of failure: the text is refused as JSON with exit 2, before
  // the command sees it.
  const ProgramRun deeper = run("--invoke greet " + quote(nested_name(128)));
  EXPECT_EQ(deeper.code, 2);
  EXPECT_NE(deeper.err.find("not valid JSON"), std::string::npos) << deeper.err;
  EXPECT_NE(deeper.err.find("nested deeper than 128 levels"), std::string::npos) << deeper.err;
}

TEST(Program, InvokeStdinRefusesADeepLineAndGoesOn) {
  // A million levels ran the copy of the arguments out of stack.
  const std::string deep = "[\"greet\"," + nested_name(1'000'000) + "]\n";
  // The second line is the deepest that is accepted. Its arguments are 128 levels deep and the
  // call's own array adds one, so the limit applies to the arguments and not to the whole line.
  const ProgramRun r = run(
      "--invoke -", deep + "[\"greet\"," + nested_name(127) + "]\n[\"greet\", {\"name\":\"C\"}]\n");
  EXPECT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<nlohmann::json> replies;
  for (std::string line; std::getline(lines, line);) replies.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(replies.size(), 3u) << r.out;
  EXPECT_NE(replies[0]["err"].get<std::string>().find("nested deeper than 128 levels"),
            std::string::npos)
      << replies[0];
  EXPECT_EQ(replies[1]["err"],
            "invalid args `name` for command `greet`: invalid type: sequence, expected a string");
  EXPECT_EQ(replies[2], (nlohmann::json{{"ok", "Hello, C! You've been greeted from C++!"}}));
}

TEST(Program, InvokeListsTheGamePrefixesAndScansThem) {
  const fs::path home = fs::temp_directory_path() / ("zephion-home-" + std::to_string(::getpid()));
  // The bottle holds a game folder and the Steam prefix only an empty drive_c. Both have to be
  // listed, but only the first gives a game.
  fs::create_directories(home / ".local/share/bottles/bottles/Games/drive_c/Riot Games/VALORANT");
  fs::create_directories(home / ".local/share/Steam/steamapps/compatdata/730/pfx/drive_c");
  // The user's own prefix and XDG variables are removed, so the search stays under the made-up
  // home.
  const std::string env =
      "-u WINEPREFIX -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME=" + quote(home.string());
  const ProgramRun list = run("--invoke list_game_prefixes", "", env);
  const ProgramRun scan = run("--invoke scan_installed_games '{\"targets\":[]}'", "", env);
  // The program prints resolved paths, so a temporary folder behind a symbolic link would not
  // match as written. canonical needs the folder to exist, so this comes before the removal.
  const std::string h = fs::canonical(home).string();
  fs::remove_all(home);
  EXPECT_EQ(list.code, 0) << list.err;
  EXPECT_EQ(list.out, "[{\"path\":\"" + h + "/.local/share/bottles/bottles/Games\",\"source\":" +
                          "\"bottles\",\"from\":\"" + h + "/.local/share/bottles/bottles\"}," +
                          "{\"path\":\"" + h +
                          "/.local/share/Steam/steamapps/compatdata/730/pfx\"," +
                          "\"source\":\"steam\",\"from\":\"" + h +
                          "/.local/share/Steam/steamapps/compatdata\"}]\n");
  // An empty target list still finds the game, from the prefixes alone.
  EXPECT_EQ(scan.out, "[\"valorant\"]\n");
}

// The window shell is a module loaded only for a window: a command from the command line
// brings in neither the toolkit nor the web engine. The loader names each library it opens.
TEST(Program, InvokeLoadsNoToolkitOrWebEngine) {
  const ProgramRun r = run("--invoke -",
                           "[\"greet\",{\"name\":\"A\"}]\n"
                           "[\"detect_running_games\",{\"games\":[]}]\n",
                           "LD_DEBUG=files");
  EXPECT_EQ(r.code, 0);
  // This guards the loop below: if the loader printed nothing, each search for an unwanted library
  // would pass without proving anything.
  EXPECT_NE(r.err.find("file=libc.so"), std::string::npos) << "the loader named nothing";
  for (const char* lib : {"libgtk-3", "libgdk-3", "libwebkit2gtk", "libjavascriptcoregtk", "libEGL",
                          "libGL", "libLLVM", "zephion-shell"}) {
    EXPECT_EQ(r.err.find(lib), std::string::npos) << lib;
  }
}

TEST(Program, VersionHelpAndUnknownOptions) {
  // The whole output is compared, so anything printed beside the version fails.
  EXPECT_EQ(run("--version").out, std::string("zephion ") + zephion::kVersion + "\n");
  const ProgramRun help = run("--help");
  EXPECT_EQ(help.code, 0);
  for (const char* option : {"--invoke NAME [JSON]", "--invoke -", "--data-dir", "--api-url",
                             "--web-url", "--site-url", "--league-ca", "--drive", "--auth-idle-ms",
                             "--automation", "--dev", "--version", "--help"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  // Defaults are shown where they are set.
  for (const char* shown : {"zephion.conf", "default 300000", "default $XDG_DATA_HOME/zephion"}) {
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
  }
  EXPECT_NE(help.out.find(std::string("default ") + zephion::kDefaultApiUrl), std::string::npos);
  const ProgramRun bad = run("--what");
  // Usage errors exit 2, name the option on stderr and leave stdout empty, so a caller that reads
  // stdout gets no half answer.
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("--what"), std::string::npos);
  EXPECT_TRUE(bad.out.empty());
}

TEST(Program, UnbuildableContextExitsWith101AndOneLine) {
  const fs::path dir = fs::temp_directory_path() / ("zephion-101-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The data folder is asked for beneath a plain file, so it can't be created whatever rights the
  // test runs with.
  std::ofstream(dir / "file") << "x";
  const ProgramRun r = run("--data-dir " + quote((dir / "file" / "data").string()));
  fs::remove_all(dir);
  EXPECT_EQ(r.code, 101);
  // Counting line breaks keeps the report to one line.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("application context"), std::string::npos) << r.err;
}

TEST(Program, NoDisplayIsAFatalStop) {
  const fs::path dir = fs::temp_directory_path() / ("zephion-nodisp-" + std::to_string(::getpid()));
  // run already removes DISPLAY, and the empty WAYLAND_DISPLAY takes away the other way to a
  // display.
  const ProgramRun r = run("--data-dir " + quote(dir.string()), "", "WAYLAND_DISPLAY=");
  // The test never creates this folder; it is removed in case the program did. remove_all accepts
  // a path that doesn't exist.
  fs::remove_all(dir);
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("could not be run"), std::string::npos) << r.err;
}

}  // namespace
