// Running a program to its end from a test: an argument vector (never a
// shell), an environment, a working folder and a file for everything it
// prints. A program still running after `patience` is killed and counts as
// failed, so no test waits forever.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace package_test {

struct ProgramRun {
  int exitCode = -1;   // -1: not started, killed, or ended by a signal
  std::string output;  // stdout and stderr together
};

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                      const std::filesystem::path& folder, std::chrono::seconds patience);

// This process's environment, to start from.
std::map<std::string, std::string> CurrentEnvironment();

}  // namespace package_test
