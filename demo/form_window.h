// The form's own window on the desktop: the parent of its stereo control.
//
// On the form the control is a child window, never a top-level one. That
// matters beyond looks: the glasses link finds the driver among the
// top-level windows of the control's own class, so a control left at the
// top level would take itself for a driver and have the glasses helper
// started a second time.
#pragma once

#include <win32/types.h>

namespace pairdemo {

class FormWindow {
 public:
  // A visible, borderless window over the whole desktop, so that a child
  // placed in screen coordinates shows where it is placed. The desktop must
  // have its mode by now.
  FormWindow();
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // Null when the window could not be made; a control then stays at the top
  // level, as before.
  HWND Handle() const { return handle_; }

 private:
  HWND handle_ = nullptr;
};

}  // namespace pairdemo
