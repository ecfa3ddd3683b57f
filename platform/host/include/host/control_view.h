// ControlView: an FLTK widget that shows one windowed control of the desktop.
//
// The widget keeps the control's window on the virtual screen exactly where
// the widget is on the real screen, at its size. It shows the desktop's
// scan-out of that rectangle (overlays and page flips included, as a person
// would see the screen) FrameRate() times a second, redrawing only when the
// pixels changed; when taking a frame costs more than a quarter of the frame
// time, it takes fewer. Pointer moves, clicks and wheel turns over the widget reach
// the desktop as mouse input at the real pointer position, so the control
// gets them as window messages (double clicks included, by the desktop's
// rule); while the pointer is over the widget, the widget shows the
// desktop's cursor shape (none when the control hides it).
//
// A click gives the widget FLTK's keyboard focus, and the widget gives the
// control's window the desktop's focus while it has it (no focus box is
// drawn). Keys pressed meanwhile reach the desktop as keyboard input, so the
// control gets key and character messages; a plain Tab stays FLTK's, to move
// the focus to the next widget.
//
// The view does not own the control. It notices when the control is
// destroyed and then shows the bare desktop.
#pragma once

#include <FL/Fl_Widget.H>
#include <win32/scanout.h>
#include <win32/types.h>

#include <cstdint>
#include <memory>
#include <vector>

class TWinControl;

namespace host {

class ControlView : public Fl_Widget {
 public:
  ControlView(int x, int y, int width, int height, const char* label = nullptr);
  ~ControlView() override;
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  // The control to show (null: none); it is placed at once.
  void SetControl(TWinControl* control);
  TWinControl* Control() const { return control_; }

  // The widget's rectangle on the real screen.
  RECT ScreenRect() const;

  // One frame: follows the widget's place with the control, takes the
  // scan-out and schedules a redraw when it differs from the frame shown.
  // The frame timer calls this while the widget is visible.
  void Refresh();

  // The scan-out the widget shows now.
  const win32::ScanOutImage& Frame() const { return frame_; }

  int handle(int event) override;
  void resize(int x, int y, int width, int height) override;

 protected:
  void draw() override;

 private:
  class ControlWatch;

  void ForgetControl();
  void PlaceControl();
  // Takes a new scan-out; true when it differs from the frame shown.
  bool TakeFrame();
  void InjectPointer(int event);
  // FL_FOCUS / FL_UNFOCUS as the desktop's focus; 1 when taken.
  int FocusChanged(bool focused);
  // FL_KEYDOWN / FL_KEYUP as keyboard input; 1 when the control took it.
  int InjectKey(bool down);
  void UpdateCursor();
  void RestoreWindowCursor();
  static void FrameTick(void* view);

  TWinControl* control_ = nullptr;
  std::unique_ptr<ControlWatch> watch_;
  win32::ScanOutImage frame_;
  std::vector<std::uint8_t> rgb_;  // frame_ as FLTK draws it: red, green, blue bytes
  bool pointer_inside_ = false;
  bool cursor_known_ = false;
  HCURSOR shown_cursor_ = nullptr;
  bool cursor_showing_ = false;
};

}  // namespace host
