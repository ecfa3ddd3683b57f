// Starting the driver program and waiting for its window.
#pragma once

#include <win32/types.h>

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace shutctl {

// The driver program: "vireo-driver" beside this program, or else in the
// first absolute directory of $PATH that has it.
std::optional<std::string> FindDriverProgram();

// Starts `program` with `arguments` (no shell); the process id, or nothing
// with the reason in `error`.
std::optional<pid_t> StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                                  std::string& error);

struct WaitResult {
  HWND window = nullptr;         // the driver's window, once it is there
  std::optional<int> exitCode;   // set when the driver ended first (128 + signal when killed)
};

// Waits up to `milliseconds` for the driver's window, watching whether the
// driver ends before it shows one.
WaitResult WaitForDriverWindow(pid_t driver, int milliseconds);

// Waits up to `milliseconds` for a driver's window, whoever started it; null
// when none shows.
HWND WaitForAnyDriverWindow(int milliseconds);

}  // namespace shutctl
