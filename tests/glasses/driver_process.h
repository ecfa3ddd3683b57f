// The real driver stand-in, run as a child process of the test.
#pragma once

#include <win32/types.h>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glasses_test {

// Polls `condition` until it holds or `bound` has passed; whether it held.
// The bound only keeps a broken build from hanging the tests.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds bound = std::chrono::seconds(10));

HWND FindDriverWindow();

class DriverProcess {
 public:
  // Starts vireo-driver with `arguments` and waits for its window.
  explicit DriverProcess(const std::vector<std::string>& arguments = {});
  // Stops the driver if it still runs.
  ~DriverProcess();
  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;

  bool Ready() const { return window_ != nullptr; }
  HWND Window() const { return window_; }
  pid_t Pid() const { return pid_; }

  // The exit status once the driver has ended (128 + signal when killed),
  // or nothing when it is still running at the end of the bound.
  std::optional<int> WaitForExit();

 private:
  bool Ended();  // without waiting

  pid_t pid_ = -1;
  HWND window_ = nullptr;
  std::optional<int> status_;
};

// Tells a driver that some test left running (one the helper started) to
// exit, and waits until its window is gone.
void StopAnyDriver();

}  // namespace glasses_test
