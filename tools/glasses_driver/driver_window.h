// The driver's hidden top-level window, which other processes find by its
// class and title and send their commands to.
#pragma once

#include "identity.h"

#include <win32/messages.h>
#include <win32/types.h>

namespace vireo {

class DriverWindow {
 public:
  // Creates and shares the window under the title of `identity`, whose key
  // its commands then update; IsOpen() says whether that worked.
  explicit DriverWindow(const Identity& identity);
  ~DriverWindow();
  DriverWindow(const DriverWindow&) = delete;
  DriverWindow& operator=(const DriverWindow&) = delete;

  bool IsOpen() const { return hwnd_ != nullptr; }
  HWND Handle() const { return hwnd_; }

  // Serves commands until the window closes (the exit command, WM_CLOSE or
  // a termination signal); the glasses are off by then. Returns the exit
  // status of the program.
  int Run();

 private:
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnCopyData(const COPYDATASTRUCT* block);
  void OnDestroy();

  const Identity& identity_;
  HWND hwnd_ = nullptr;
};

}  // namespace vireo
