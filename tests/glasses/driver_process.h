// The real driver stand-in, run as a child process of the test.
#pragma once

#include <glasses/driver_link.h>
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

// The title the Duoview driver's window has (`vireo-driver --duoview`).
inline constexpr char kDuoviewWindowTitle[] = "Duoview Desk";

// The driver's window of that title, or null.
HWND FindDriverWindow(const char* title = glasses::kDriverWindowTitle);

class DriverProcess {
 public:
  // Starts vireo-driver with `arguments` and waits for its window, which
  // has `title` (the Duoview title when the arguments make it that driver).
  explicit DriverProcess(const std::vector<std::string>& arguments = {},
                         const char* title = glasses::kDriverWindowTitle);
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
  // Whether it has ended, without waiting.
  bool Ended();

 private:

  pid_t pid_ = -1;
  HWND window_ = nullptr;
  std::optional<int> status_;
};

// Tells every driver that some test left running (one the helper started,
// the Vireo one or the Duoview one) to exit, and waits until its window is
// gone.
void StopAnyDriver();

}  // namespace glasses_test
