// Runs the squish program itself, headless, in a fresh folder per test, and reads what it said.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/temp_folder.h"

extern char** environ;

namespace app_test {

struct ProgramRun {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string output;  // stdout and stderr together, in the order written
};

struct Launch {
  std::map<std::string, std::string> env;  // set (or, when empty, removed) for this run
  bool terminateAtOnce = false;            // SIGTERM as soon as it has started
  std::string program;                     // another build of the program; empty = SQUISH_PROGRAM
};

class ProgramTest : public ::testing::Test {
 protected:
  // Runs the program with `args`; a run without --data-dir keeps its data in this test's folder.
  ProgramRun Run(std::vector<std::string> args, const Launch& launch = {}) {
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) {
      std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (name != "XDG_DATA_HOME" && !launch.env.count(name)) envText.push_back(entry);
    }
    envText.push_back("XDG_DATA_HOME=" + (dir_ / "xdg").string());
    for (const auto& [name, value] : launch.env)
      if (!value.empty()) envText.push_back(name + "=" + value);

    const std::string program = launch.program.empty() ? std::string(SQUISH_PROGRAM) : launch.program;
    args.insert(args.begin(), program);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string outFile = (dir_ / ("output-" + std::to_string(++runs_))).string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (launch.terminateAtOnce) {
      // Blocked until the program has its handler in place, so the signal cannot come too early.
      sigset_t term;
      sigemptyset(&term);
      sigaddset(&term, SIGTERM);
      posix_spawnattr_setsigmask(&attributes, &term);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    }
    pid_t pid = 0;
    ProgramRun run;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << program;
      return run;
    }
    if (launch.terminateAtOnce) kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFile(outFile);
    return run;
  }

  static std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  squish_test::TempFolder folder_{"squish-program"};
  const std::filesystem::path dir_ = folder_.Path();
  int runs_ = 0;
};

}  // namespace app_test
