/*
 * Starts a program with extra environment variables, reads its standard output through a pipe
 * until it closes, and then collects the exit code. Standard error is not captured. The call
 * blocks until the child is done, and a failed pipe or spawn shows up as exit code -1 with no
 * output.
 */
#pragma once
// Runs the built program and collects its standard output.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace zephion::testing {

// ZEPHION_BIN, else the program in this build folder.
inline std::string program_path() {
  // An empty ZEPHION_BIN counts as unset.
  if (const char* bin = std::getenv("ZEPHION_BIN"); bin && *bin) return bin;
  return ZEPHION_BINARY_DIR "/zephion";
}

struct ProgramRun {
  int exit_code = -1;
  std::string out;
};

// `extra_env` entries are "NAME=value", added to this process's environment.
inline ProgramRun run_program(std::vector<std::string> args,
                              std::vector<std::string> extra_env = {}) {
  ProgramRun result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  for (auto& e : extra_env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  // argv[0] is used as a path without a PATH search, so `args` must not be empty.
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this copy stays open, the read loop below would never see end of file.
  close(fds[1]);
  if (rc == 0) {
    std::array<char, 4096> buf{};
    ssize_t n;
    // Reading comes before waitpid, since a child blocked on a full pipe would never exit.
    while ((n = read(fds[0], buf.data(), buf.size())) > 0) {
      result.out.append(buf.data(), static_cast<size_t>(n));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(fds[0]);
  return result;
}

}  // namespace zephion::testing
