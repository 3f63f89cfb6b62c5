// One instance per data directory: the lock, and a later launch reaching the first one.
#include "host/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "temp_tree.h"

namespace zephion {
namespace {

using std::chrono::milliseconds;

TEST(SingleInstance, OneHolderPerDataDirectoryUntilItEnds) {
  testing::TempTree tree;
  const auto dir = tree.root() / "data";
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(tree.root() / "other");
  {
    // All three are alive at once in one process, so the lock has to hold between objects and not
    // just between processes. The other folder shows that it is tied to the directory.
    SingleInstance first(dir);
    SingleInstance second(dir);
    SingleInstance elsewhere(tree.root() / "other");
    EXPECT_TRUE(first.primary());
    EXPECT_FALSE(second.primary());
    EXPECT_TRUE(elsewhere.primary());
  }
  // The scope above has ended the first holder, so the lock is free again.
  EXPECT_TRUE(SingleInstance(dir).primary());
}

TEST(SingleInstance, LaterLaunchAsksTheFirstToShow) {
  testing::TempTree tree;
  const auto runtime = tree.root() / "run";
  std::filesystem::create_directories(runtime);
  // Owner-only rights are needed for the runtime folder to be used at all; one that others can
  // enter is passed over.
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  // A short path without a runtime folder (the socket beside the lock), and one too long for
  // a socket path with one (the socket in the runtime folder).
  struct Case {
    std::filesystem::path dir;
    std::optional<std::filesystem::path> runtime;
  };
  // The two long names add up to over 140 characters, more than the 108 bytes Linux has for a
  // socket path, while each stays within the 255 a file name may have.
  for (const auto& c :
       {Case{tree.root() / "d", std::nullopt},
        Case{tree.root() / std::string(120, 'x') / std::string(20, 'y'), runtime}}) {
    const auto& dir = c.dir;
    std::filesystem::create_directories(dir);
    // Atomic because the handler runs on another thread: ask_to_show blocks this one until the
    // holder answers.
    std::atomic_int shown{0};
    SingleInstance first(dir, c.runtime);
    ASSERT_TRUE(first.serve([&](const std::string&) { ++shown; }));
    if (c.runtime) {
      // Only the number of entries is checked, so the socket's name in the shared folder is left
      // open.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(*c.runtime / "zephion"),
                              std::filesystem::directory_iterator()),
                1);
    } else {
      EXPECT_TRUE(std::filesystem::exists(dir / "instance.sock"));
    }
    SingleInstance later(dir, c.runtime);
    ASSERT_FALSE(later.primary());
    EXPECT_TRUE(later.ask_to_show(milliseconds(2000)));
    EXPECT_TRUE(later.ask_to_show(milliseconds(2000)));
    // The count is read without waiting, so the handler must have run before ask_to_show returned
    // true.
    EXPECT_EQ(shown.load(), 2);
    EXPECT_FALSE(later.serve([](const std::string&) {}));  // only the holder serves
  }
}

TEST(SingleInstance, IdlePeersHoldNoOneBack) {
  testing::TempTree tree;
  std::atomic_int shown{0};
  SingleInstance first(tree.root());
  ASSERT_TRUE(first.serve([&](const std::string&) { ++shown; }));
  // Five local processes connect and send nothing.
  std::vector<platform::UniqueFd> idle;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path is resolved first so that it matches the one the holder listens on, even when the
  // temporary folder is a symbolic link.
  const std::string path = (std::filesystem::weakly_canonical(tree.root()) / "instance.sock");
  // The extra byte copies the terminating zero. The path has to fit sun_path, which the short
  // temporary folder allows.
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  for (int i = 0; i < 5; ++i) {
    platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    // Keeping the descriptors holds the connections open; closed ones would no longer be idle
    // peers.
    idle.push_back(std::move(fd));
  }
  SingleInstance later(tree.root());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(later.ask_to_show(milliseconds(2000)));
  // The bound is far below the 2000 ms allowed, so a holder that waited out the idle peers one
  // after another would fail even if it answered in the end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(400));
  EXPECT_EQ(shown.load(), 1);
}

TEST(SingleInstance, ALaunchWithARuntimeFolderFindsAFirstOneWithout) {
  testing::TempTree tree;
  const auto runtime = tree.root() / "run";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  std::atomic_int shown{0};
  // Without a runtime folder the first one listens beside its lock. The later one is given a
  // runtime folder and still has to try that place.
  SingleInstance first(tree.root() / "run", std::nullopt);
  ASSERT_TRUE(first.serve([&](const std::string&) { ++shown; }));
  SingleInstance later(tree.root() / "run", runtime);
  EXPECT_TRUE(later.ask_to_show(milliseconds(2000)));
  EXPECT_EQ(shown.load(), 1);
}

TEST(SingleInstance, ARuntimeFolderOthersCanEnterIsNotUsed) {
  testing::TempTree tree;
  const auto runtime = tree.root() / "open";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::all);
  SingleInstance first(tree.root() / "open", runtime);
  ASSERT_TRUE(first.serve([](const std::string&) {}));
  // Nothing was created in the open folder's zephion subfolder, and the socket went beside the
  // lock instead.
  EXPECT_FALSE(std::filesystem::exists(runtime / "zephion"));
  EXPECT_TRUE(std::filesystem::exists(runtime / "instance.sock"));
}

TEST(SingleInstance, HolderThatDoesNotAnswerIsGivenUp) {
  testing::TempTree tree;
  SingleInstance first(tree.root());  // holds the lock, serves nothing
  SingleInstance later(tree.root());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(later.ask_to_show(milliseconds(300)));
  // The margin over 300 ms allows for a busy machine while still catching a wait without end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1500));
}

TEST(SingleInstance, TheLaunchsActivationTokenReachesTheFirst) {
  testing::TempTree tree;
  // Guards tokens, which the handler fills on its own thread.
  std::mutex m;
  std::vector<std::string> tokens;
  SingleInstance first(tree.root());
  ASSERT_TRUE(first.serve([&](const std::string& token) {
    std::lock_guard lock(m);
    tokens.push_back(token);
  }));
  SingleInstance later(tree.root());
  EXPECT_TRUE(later.ask_to_show(milliseconds(2000), "zephion_TIME1234"));
  EXPECT_TRUE(later.ask_to_show(milliseconds(2000)));
  // Not a token (a blank, a line break, too long): the launch still shows the window, without it.
  EXPECT_TRUE(later.ask_to_show(milliseconds(2000), "two words"));
  EXPECT_TRUE(later.ask_to_show(milliseconds(2000), "a\nshow"));
  EXPECT_TRUE(later.ask_to_show(milliseconds(2000), std::string(300, 'x')));

  // What a peer sends by hand: only a whole request line is answered.
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = (std::filesystem::weakly_canonical(tree.root()) / "instance.sock");
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  // In order: a blank with no token after it, two tokens, an unknown word, two requests in one
  // message, and a token of 257 characters.
  for (const std::string& raw :
       {std::string("show \n"), std::string("show a b\n"), std::string("shout\n"),
        std::string("show x\nshow y\n"), "show " + std::string(257, 'x') + "\n"}) {
    platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    // MSG_NOSIGNAL turns a write to a closed peer into an error, where SIGPIPE would end the whole
    // test program.
    ASSERT_EQ(::send(fd.get(), raw.data(), raw.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(raw.size()));
    char reply[8];
    // recv waits until the holder closes. It gives 0 for an orderly end and -1 for a reset, which
    // can happen when sent bytes were left unread, so both are accepted.
    EXPECT_LE(::recv(fd.get(), reply, sizeof reply, 0), 0) << raw;  // closed without "shown"
  }
  std::lock_guard lock(m);
  // Five launches give five entries, with an empty one for each launch that had no usable token.
  // The five raw messages add nothing, so a refused request never reaches the handler.
  EXPECT_EQ(tokens, (std::vector<std::string>{"zephion_TIME1234", "", "", "", ""}));
}

}  // namespace
}  // namespace zephion
