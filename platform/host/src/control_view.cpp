#include "host/control_view.h"

// The framework's headers come before FLTK's, whose X headers define macros
// (KeyPress, None, ...) that clash with the framework's names.
#include <vcl/component.h>
#include <vcl/win_control.h>
#include <win32/cursor_position.h>
#include <win32/keyboard_input.h>
#include <win32/mouse_input.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <chrono>

#include "host/control_placement.h"
#include "host/cursor_look.h"
#include "host/key_translation.h"
#include "host/mouse_translation.h"
#include "host/settings.h"

namespace host {

// Tells the view when its control is destroyed.
class ControlView::ControlWatch : public TComponent {
 public:
  explicit ControlWatch(ControlView* view) : TComponent(nullptr), view_(view) {}

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == view_->control_) view_->control_ = nullptr;
  }

 private:
  ControlView* view_;
};

ControlView::ControlView(int x, int y, int width, int height, const char* label)
    : Fl_Widget(x, y, width, height, label), watch_(std::make_unique<ControlWatch>(this)) {
  box(FL_NO_BOX);
  Fl::add_timeout(1.0 / FrameRate(), &ControlView::FrameTick, this);
}

ControlView::~ControlView() {
  Fl::remove_timeout(&ControlView::FrameTick, this);
  // No refresh here: the enclosing window may already be half destroyed.
  ForgetControl();
}

void ControlView::ForgetControl() {
  if (control_) watch_->RemoveFreeNotification(control_);
  control_ = nullptr;
}

void ControlView::SetControl(TWinControl* control) {
  if (control == control_) return;
  ForgetControl();
  control_ = control;
  if (control_) {
    watch_->FreeNotification(control_);
    PlaceControl();
    // The control shows through its window on the desktop.
    control_->HandleNeeded();
  }
  Refresh();
}

RECT ControlView::ScreenRect() const {
  int left = x(), top = y();
  if (const Fl_Window* enclosing = window()) {
    left += enclosing->x_root();
    top += enclosing->y_root();
  }
  return RECT{left, top, left + w(), top + h()};
}

void ControlView::PlaceControl() {
  if (control_) PlaceControlOnScreen(*control_, ScreenRect());
}

void ControlView::resize(int x, int y, int width, int height) {
  Fl_Widget::resize(x, y, width, height);
  PlaceControl();
}

void ControlView::Refresh() {
  PlaceControl();
  if (TakeFrame()) redraw();
  UpdateCursor();
}

bool ControlView::TakeFrame() {
  win32::ScanOutImage next = win32::ScanOut(ScreenRect());
  if (next.width == frame_.width && next.height == frame_.height && next.pixels == frame_.pixels)
    return false;
  frame_ = std::move(next);
  rgb_.resize(frame_.pixels.size() * 3);
  std::uint8_t* out = rgb_.data();
  for (std::uint32_t pixel : frame_.pixels) {
    *out++ = static_cast<std::uint8_t>(pixel >> 16);
    *out++ = static_cast<std::uint8_t>(pixel >> 8);
    *out++ = static_cast<std::uint8_t>(pixel);
  }
  return true;
}

void ControlView::draw() {
  // A first draw, or one right after a resize, comes before the next frame.
  if (frame_.width != w() || frame_.height != h()) TakeFrame();
  if (frame_.width <= 0 || frame_.height <= 0) return;
  fl_draw_image(rgb_.data(), x(), y(), frame_.width, frame_.height, 3);
}

void ControlView::FrameTick(void* data) {
  auto* view = static_cast<ControlView*>(data);
  const auto start = std::chrono::steady_clock::now();
  if (view->visible_r()) view->Refresh();
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  // Frames take at most a quarter of the time: a large view on a slow
  // scan-out shows fewer frames a second rather than starve the program's
  // own loop.
  const double period = std::max(1.0 / FrameRate(), 4 * spent.count());
  Fl::repeat_timeout(period, &ControlView::FrameTick, data);
}

// ---- Events -------------------------------------------------------------------

int ControlView::handle(int event) {
  switch (event) {
    case FL_FOCUS:
    case FL_UNFOCUS: return FocusChanged(event == FL_FOCUS);
    case FL_KEYDOWN:
    case FL_KEYUP: return InjectKey(event == FL_KEYDOWN);
    case FL_ENTER:
      pointer_inside_ = true;
      InjectPointer(event);
      cursor_known_ = false;
      UpdateCursor();
      return 1;
    case FL_LEAVE:
      InjectPointer(event);
      pointer_inside_ = false;
      RestoreWindowCursor();
      return 1;
    case FL_PUSH:
      // A click gives the control the keyboard (a window not on the screen
      // has none to give). A second click in a row (Fl::event_clicks()) is
      // left to the desktop, which makes double clicks by its own rule.
      if (Fl::focus() != this && top_window() && top_window()->shown()) take_focus();
      InjectPointer(event);
      return 1;
    case FL_MOVE:
    case FL_DRAG:
    case FL_RELEASE: InjectPointer(event); return 1;
    case FL_MOUSEWHEEL:
      if (Fl::event_dy() != 0) {
        win32::InjectMouseWheel(POINT{Fl::event_x_root(), Fl::event_y_root()},
                                WheelDeltaOfLines(Fl::event_dy()), KeysOfState(Fl::event_state()));
      }
      return 1;
    default: return Fl_Widget::handle(event);
  }
}

void ControlView::InjectPointer(int event) {
  const int state = Fl::event_state();
  win32::InjectMouseInput(POINT{Fl::event_x_root(), Fl::event_y_root()},
                          ButtonsAfterEvent(event, state, Fl::event_button()), KeysOfState(state));
}

// ---- Keyboard -----------------------------------------------------------------

int ControlView::FocusChanged(bool focused) {
  if (!control_ || !control_->HandleAllocated()) return 0;
  const HWND window = control_->Handle();
  if (focused) {
    if (GetFocus() != window) SetFocus(window);
  } else if (const HWND focus = GetFocus(); focus == window || IsChild(window, focus)) {
    SetFocus(nullptr);
  }
  return 1;
}

int ControlView::InjectKey(bool down) {
  const int key = Fl::event_key();
  const int modifiers = Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META);
  // A plain Tab moves FLTK's focus to the next widget.
  if (key == FL_Tab && modifiers == 0) return 0;
  const WORD vk = VirtualKeyOfFltkKey(key);
  if (vk == 0 || !control_) return 0;
  win32::InjectKeyInput(vk, down);
  return 1;
}

// ---- Cursor -------------------------------------------------------------------

void ControlView::UpdateCursor() {
  Fl_Window* enclosing = window();
  if (!pointer_inside_ || !enclosing) return;
  CURSORINFO info{};
  info.cbSize = sizeof info;
  if (!GetCursorInfo(&info)) return;
  const bool showing = (info.flags & CURSOR_SHOWING) != 0;
  if (cursor_known_ && info.hCursor == shown_cursor_ && showing == cursor_showing_) return;
  cursor_known_ = true;
  shown_cursor_ = info.hCursor;
  cursor_showing_ = showing;
  ApplyCursorLook(*enclosing, showing ? LookOfCursor(info.hCursor) : CursorLook{});
}

void ControlView::RestoreWindowCursor() {
  cursor_known_ = false;
  if (Fl_Window* enclosing = window()) enclosing->cursor(FL_CURSOR_DEFAULT);
}

}  // namespace host
