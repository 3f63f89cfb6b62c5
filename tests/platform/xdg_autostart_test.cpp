// The autostart entry, read back the way desktops read it: GLib's key-file reader for the
// value, field codes, then its argument splitter for the Exec line.
#include "platform/xdg_autostart.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "temp_tree.h"

namespace zephion::platform {
namespace {

// Writes autostart entries and reads them back through GLib, so what is checked is the argument
// list a desktop would start, not the exact quoting in the file. One helper turns entry text into
// arguments and another loads the file from disk. The tests cover awkward program paths, the life
// of the entry file, and the choice of its folder from the environment.
std::vector<std::string> exec_argv(const std::string& entry_text) {
  GKeyFile* file = g_key_file_new();
  GError* error = nullptr;
  EXPECT_TRUE(g_key_file_load_from_data(file, entry_text.c_str(), entry_text.size(),
                                        G_KEY_FILE_NONE, &error));
  // Undoes the key file's own escapes, the first of the layers; the returned string is ours to
  // free.
  gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", &error);
  EXPECT_NE(exec, nullptr);
  gint argc = 0;
  gchar** argv = nullptr;
  std::vector<std::string> out;
  // Field codes are expanded before the split; "%%" is a literal "%".
  std::string line = exec ? exec : "";
  // Searching on from at + 1 skips the "%" just kept, so "%%%%" becomes "%%" and not "%".
  for (auto at = line.find("%%"); at != std::string::npos; at = line.find("%%", at + 1)) {
    line.erase(at, 1);
  }
  // Removes the shell quoting but expands nothing, so $HOME and backquotes must come through as
  // text. argv is set only on success, hence the free inside the branch.
  if (exec && g_shell_parse_argv(line.c_str(), &argc, &argv, &error)) {
    for (gint i = 0; i < argc; ++i) out.emplace_back(argv[i]);
    g_strfreev(argv);
  }
  if (error) g_error_free(error);
  g_free(exec);
  g_key_file_free(file);
  return out;
}

// A file that cannot be opened gives empty text.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Autostart, ExecLineGivesBackTheProgramPathWhateverItHolds) {
  // Each path holds characters that some layer treats specially. Key files read \s as a space, so
  // an unescaped back\slash would come back as "back lash".
  for (const std::string path :
       {"/usr/bin/zephion", "/home/ana/My Games/zephion", R"(/opt/a"b/zephion)", "/opt/$HOME/`x`/z",
        R"(/opt/back\slash/z)", "/opt/100%/z", "/opt/it's/(z)", "/opt/Zéphion/z"}) {
    EXPECT_EQ(exec_argv(autostart_entry_text(path, false)), std::vector<std::string>{path}) << path;
    EXPECT_EQ(exec_argv(autostart_entry_text(path, true)),
              (std::vector<std::string>{path, "--minimized"}))
        << path;
  }
  // An entry value ends with its line, so a path with a newline is refused.
  EXPECT_THROW(desktop_exec_argument("/opt/new\nline/z"), std::invalid_argument);
}

TEST(Autostart, EntryIsWrittenReplacedAndRemoved) {
  testing::TempTree tree;
  // With both variables set, XDG_CONFIG_HOME wins. The folders do not exist yet, so the first
  // write has to create them.
  const FixedEnvironment env{{"XDG_CONFIG_HOME", tree.path("config").string()},
                             {"HOME", tree.path("home").string()}};
  const auto entry = tree.path("config/autostart/com.zephi.desktop.desktop");
  EXPECT_EQ(autostart_entry_path(env), entry);

  apply_autostart(env, "/usr/bin/zephion", true, true);
  EXPECT_EQ(exec_argv(read(entry)), (std::vector<std::string>{"/usr/bin/zephion", "--minimized"}));
  // Writing again replaces the entry, so the old --minimized must be gone.
  apply_autostart(env, "/usr/bin/zephion", true, false);
  EXPECT_EQ(exec_argv(read(entry)), std::vector<std::string>{"/usr/bin/zephion"});
  EXPECT_FALSE(std::filesystem::exists(entry.string() + ".tmp"));
  apply_autostart(env, "/usr/bin/zephion", false, false);
  EXPECT_FALSE(std::filesystem::exists(entry));
  apply_autostart(env, "/usr/bin/zephion", false, false);  // already gone: nothing to do
}

TEST(Autostart, FallsBackToHomeAndReportsWhatFailed) {
  testing::TempTree tree;
  // A relative XDG_CONFIG_HOME is ignored and HOME is used.
  EXPECT_EQ(autostart_entry_path(
                FixedEnvironment{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/ana"}}),
            "/home/ana/.config/autostart/com.zephi.desktop.desktop");
  // With neither variable there is no folder to name, so it throws.
  EXPECT_THROW(autostart_entry_path(FixedEnvironment{}), std::runtime_error);
  // A file where the folder must be.
  tree.file("config/autostart", "not a folder");
  const FixedEnvironment env{{"XDG_CONFIG_HOME", tree.path("config").string()}};
  EXPECT_THROW(apply_autostart(env, "/usr/bin/zephion", true, false), std::runtime_error);
}

}  // namespace
}  // namespace zephion::platform
