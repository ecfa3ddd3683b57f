/*
 * Ties a control to a platform window and to its child controls. The window is made on demand:
 * Handle leads through CreateHandle and CreateWnd to CreateParams, and WM_NCCREATE stores the
 * control's pointer in the window so that StandardWndProc can route messages to WndProc. Setters
 * record state in fields and forward it if a window exists, while CreateParams replays those
 * fields when one is made later. Changes to the child list or the size run Realign, which lays out
 * the aligned children.
 */
#include "vcl/win_control.h"

#include <algorithm>

#include "vcl/application.h"
#include "vcl/exceptions.h"
#include "vcl/graphics.h"
#include "vcl/screen.h"
#include "win32/cursor_position.h"
#include "win32/gdi.h"
#include "win32/icons.h"
#include "win32/keyboard_input.h"
#include "win32/paint.h"

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // The controls this one is parent of go with it; each takes itself off
  // the list as it goes.
  while (!controls_.empty()) delete controls_.back();
  if (handle_) {
    // The derived parts are gone: the window's last messages go to the
    // default procedure, not to this half-destroyed control.
    SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
    handle_ = nullptr;
  }
}

// ---- The window ------------------------------------------------------------------

HWND TWinControl::Handle() {
  // Creation also makes the windows of windowed children, and it can throw EOutOfResources. Code
  // that must not create a window tests handle_ instead.
  if (!handle_) CreateHandle();
  return handle_;
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = caption_;
  const bool child = Parent() != nullptr || parent_window_ != nullptr;
  params.Style = (child ? WS_CHILD : WS_POPUP) | WS_CLIPSIBLINGS;
  // Keeps this window's own painting out of the areas its child windows cover.
  if (control_style_.Contains(csAcceptsControls)) params.Style |= WS_CLIPCHILDREN;
  if (tab_stop_) params.Style |= WS_TABSTOP;
  if (Visible()) params.Style |= WS_VISIBLE;
  if (!Enabled()) params.Style |= WS_DISABLED;
  params.X = left_;
  params.Y = top_;
  params.Width = width_;
  params.Height = height_;
  // Parent() takes precedence over parent_window_, which serves a control hosted directly in a
  // bare window.
  params.WndParent = Parent() ? Parent()->Handle() : parent_window_;
  params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  params.WindowClass.lpfnWndProc = &TWinControl::StandardWndProc;
  params.WindowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  params.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // Asking for the parent's window may have created the parent, and with it
  // this control's window (CreateHandle makes the children's windows too).
  if (handle_) return;
  WNDCLASSA existing{};
  // The class is registered once per name. Later controls with that name share the first
  // registration, so what they put in params.WindowClass has no effect.
  if (!GetClassInfoA(nullptr, params.WinClassName.c_str(), &existing)) {
    params.WindowClass.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClassA(&params.WindowClass))
      throw EOutOfResources("Cannot register window class " + params.WinClassName);
  }
  // WM_NCCREATE binds the window to this control (StandardWndProc).
  CreateWindowExA(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(),
                  params.Style, params.X, params.Y, params.Width, params.Height, params.WndParent,
                  nullptr, nullptr, this);
  // handle_ is filled in by the WM_NCCREATE branch, not from the return value. If creation fails
  // after that, WM_NCDESTROY has cleared it again, so null covers both cases.
  if (!handle_) throw EOutOfResources("Error creating window for " + ClassName());
}

void TWinControl::DestroyWnd() {
  if (!handle_) return;
  DestroyWindow(handle_);
  handle_ = nullptr;  // WM_NCDESTROY cleared it already; children's too
}

void TWinControl::CreateHandle() {
  if (!handle_) CreateWnd();
  // Runs even when this window already existed, so children added without a window catch up.
  // Controls that aren't windowed are skipped.
  for (TControl* control : controls_)
    if (auto* child = dynamic_cast<TWinControl*>(control); child && !child->handle_)
      child->CreateHandle();
}

void TWinControl::DestroyHandle() {
  if (handle_) DestroyWnd();
}

LRESULT TWinControl::StandardWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    if (control) {
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
      // Set before WndProc runs, because DefaultHandler answers 0 without a handle, and a 0 for
      // WM_NCCREATE cancels the creation.
      control->handle_ = hwnd;
    }
  }
  // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no control is
  // bound yet.
  if (!control) return DefWindowProcA(hwnd, message, wParam, lParam);
  TMessage msg{message, wParam, lParam, 0};
  // An exception must not unwind through the platform's message dispatch, so it ends here and the
  // caller gets whatever Result holds by then.
  try {
    control->WndProc(msg);
  } catch (...) {
    Application->HandleException(control);
  }
  // Unbound only after WndProc has seen this last message. The comparison spares handle_ if it
  // already names a different window.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    if (control->handle_ == hwnd) control->handle_ = nullptr;
  }
  return msg.Result;
}

void TWinControl::SetParentWindow(HWND window) {
  if (window == parent_window_) return;
  // The parent is given when a window is created, so an existing window is destroyed and made
  // again under the new one; a control without a window just remembers it.
  const bool hadWindow = handle_ != nullptr;
  DestroyHandle();
  parent_window_ = window;
  if (hadWindow) CreateHandle();
}

// ---- Children --------------------------------------------------------------------

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return controls_[static_cast<std::size_t>(index)];
}

// Searches the whole tree below this control, depth first. The control itself does not count as
// contained.
bool TWinControl::ContainsControl(TControl* control) const {
  for (TControl* child : controls_) {
    if (child == control) return true;
    if (auto* windowed = dynamic_cast<TWinControl*>(child); windowed && windowed->ContainsControl(control))
      return true;
  }
  return false;
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  // Must come before CreateHandle below, since CreateParams takes the child style and the parent
  // window from Parent().
  control->parent_ = this;
  control->ParentColorChanged();
  control->ParentFontChanged();
  if (auto* child = dynamic_cast<TWinControl*>(control)) {
    child->DestroyHandle();  // a window of the old parent
    // If this control has no window yet, the child's is made later by the loop in CreateHandle.
    if (handle_) child->CreateHandle();
  }
  Realign();
}

void TWinControl::RemoveControl(TControl* control) {
  // During ~TControl the object is no longer a TWinControl, and its window
  // is already gone.
  if (auto* child = dynamic_cast<TWinControl*>(control)) child->DestroyHandle();
  std::erase(controls_, control);
  control->parent_ = nullptr;
  Realign();
}

void TWinControl::Realign() {
  // SetBounds on a child can lead back here, and the flag turns such nested calls into no-ops. It
  // is reset on an exception too, or layout would stay off from then on.
  if (aligning_) return;
  aligning_ = true;
  TRect rect = ClientRect();
  try {
    AlignControls(nullptr, rect);
  } catch (...) {
    aligning_ = false;
    throw;
  }
  aligning_ = false;
}

void TWinControl::AlignControls(TControl* control, TRect& rect) {
  (void)control;
  // Each pass takes space from what the earlier ones left. In a 100 by 80 area, a top child 20
  // high leaves 60 rows; a left child 30 wide then gets 30 by 60 at (0, 20), and a client child
  // gets 70 by 60 at (30, 20).
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    // Iterates over a copy, because moving a child can run code that changes controls_.
    for (TControl* child : std::vector<TControl*>(controls_)) {
      if (child->Align() != align || !child->Visible()) continue;
      const int w = rect.right - rect.left;
      const int h = rect.bottom - rect.top;
      switch (align) {
        case alTop:
          child->SetBounds(rect.left, rect.top, w, child->Height());
          // Height is read again after SetBounds, so the space taken is what the child really has,
          // even if it settled on another height.
          rect.top += child->Height();
          break;
        case alBottom:
          child->SetBounds(rect.left, rect.bottom - child->Height(), w, child->Height());
          rect.bottom -= child->Height();
          break;
        case alLeft:
          child->SetBounds(rect.left, rect.top, child->Width(), h);
          rect.left += child->Width();
          break;
        case alRight:
          child->SetBounds(rect.right - child->Width(), rect.top, child->Width(), h);
          rect.right -= child->Width();
          break;
        default:
          // rect is not reduced here, so several alClient children all get the same area.
          child->SetBounds(rect.left, rect.top, w, h);
          break;
      }
    }
  }
}

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  for (TControl* child : controls_) child->ParentColorChanged();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (TControl* child : controls_) child->ParentFontChanged();
}

// ---- Geometry and state ----------------------------------------------------------

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
}

void TWinControl::BoundsChanged() {
  // SetWindowPos reports back through WM_WINDOWPOSCHANGED. The fields already hold the new values
  // by then, so BoundsFromWindow finds no difference and stops.
  if (handle_)
    SetWindowPos(handle_, nullptr, left_, top_, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
  Realign();
}

void TWinControl::BoundsFromWindow(const WINDOWPOS& position) {
  // The window was moved or sized from outside (a host, the desktop): take
  // its place as the control's.
  const bool moved = !(position.flags & SWP_NOMOVE) && (position.x != left_ || position.y != top_);
  const bool sized =
      !(position.flags & SWP_NOSIZE) && (position.cx != width_ || position.cy != height_);
  if (!moved && !sized) return;
  // A pure move, say from x 10 to x 50 at the same size, only updates the fields; the children are
  // laid out again just for a new size.
  if (moved) {
    left_ = position.x;
    top_ = position.y;
  }
  if (sized) {
    width_ = position.cx;
    height_ = position.cy;
    Realign();
    Resize();
  }
}

TRect TWinControl::ClientRect() {
  if (!handle_) return TControl::ClientRect();
  RECT rect{0, 0, 0, 0};
  GetClientRect(handle_, &rect);
  return rect;
}

TPoint TWinControl::ClientOrigin() {
  if (!handle_) return TControl::ClientOrigin();
  POINT origin{0, 0};
  ::ClientToScreen(handle_, &origin);
  return origin;
}

void TWinControl::SetEnabled(bool enabled) {
  TControl::SetEnabled(enabled);
  if (handle_) EnableWindow(handle_, enabled);
}

void TWinControl::VisibleChanged() {
  if (handle_) ShowWindow(handle_, Visible() ? SW_SHOW : SW_HIDE);
}

void TWinControl::Invalidate() {
  // An opaque control covers its whole area itself, so erasing first would only cause flicker.
  if (handle_) InvalidateRect(handle_, nullptr, !control_style_.Contains(csOpaque));
}

void TWinControl::Update() {
  if (handle_) UpdateWindow(handle_);
}

void TWinControl::SetTabStop(bool value) {
  tab_stop_ = value;
  if (handle_) {
    const LONG style = GetWindowLongA(handle_, GWL_STYLE);
    // Changes that one style bit and keeps the others. The field above carries the setting over to
    // a window created later.
    SetWindowLongA(handle_, GWL_STYLE, value ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  }
}

bool TWinControl::CanFocus() const {
  // A hidden or disabled ancestor rules out focus as much as the control's own state does.
  for (const TWinControl* control = this; control; control = control->Parent())
    if (!control->Visible() || !control->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  // Checked before Handle(), so a refused call doesn't create a window.
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  ::SetFocus(Handle());
}

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

void TWinControl::SetCaption(const AnsiString& caption) {
  caption_ = caption;
  if (handle_) SetWindowTextA(handle_, caption.c_str());
}

// ---- Messages --------------------------------------------------------------------

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_ERASEBKGND:
      if (!double_buffered_) PaintBackground(reinterpret_cast<HDC>(message.WParam));
      // A nonzero result tells the system that no erasing is left to do, also when a
      // double-buffered control has painted nothing here.
      message.Result = 1;
      return;
    case WM_PAINT:
      PaintHandler(message);
      return;
    case WM_SETCURSOR:
      // Default processing offers this message to the parent first, with the child's window in
      // WParam. The comparison leaves such calls, and those for borders, to the inherited
      // handling.
      if (LOWORD(message.LParam) == HTCLIENT && reinterpret_cast<HWND>(message.WParam) == handle_) {
        // A screen-wide cursor overrides the control's own until it is set back to crDefault.
        const TCursor cursor = Screen->Cursor() != crDefault ? Screen->Cursor() : Cursor();
        ::SetCursor(Screen->Cursors(cursor));
        message.Result = TRUE;
        return;
      }
      break;
    case WM_WINDOWPOSCHANGED:
      BoundsFromWindow(*reinterpret_cast<const WINDOWPOS*>(message.LParam));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // With the mouse captured, moves and the button release still arrive after the pointer has
      // left the window.
      if (control_style_.Contains(csCaptureMouse)) SetCapture(handle_);
      break;
    case WM_LBUTTONUP:
      // Releases only this window's own capture, never one that another window has taken
      // meanwhile.
      if (GetCapture() == handle_) ReleaseCapture();
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
      HandleFocusAndKeys(message);
      // These messages bypass TControl::WndProc; HandleFocusAndKeys passes them to DefaultHandler
      // itself.
      return;
  }
  TControl::WndProc(message);
}

// The modifier keys held as the key state of the message being handled has
// them.
TShiftState TWinControl::ShiftFromKeyState() {
  TShiftState shift;
  // GetKeyState sets the high bit of its short result while a key is down, which makes it
  // negative; the low bit is only the toggle state.
  if (GetKeyState(VK_SHIFT) < 0) shift << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) shift << ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift << ssAlt;
  return shift;
}

void TWinControl::HandleFocusAndKeys(TMessage& message) {
  // Keys pressed while Alt is held come as WM_SYSKEYDOWN/UP; the events see
  // them like any other key, with ssAlt in the shift state.
  const TShiftState shift = ShiftFromKeyState();
  switch (message.Msg) {
    case WM_SETFOCUS:
      DoEnter();
      break;
    case WM_KILLFOCUS:
      DoExit();
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(message.WParam);
      KeyDown(key, shift);
      // The event receives key by reference, and setting it to 0 consumes the key, so the default
      // procedure never sees it. Any other change is not written back here, unlike for WM_CHAR.
      if (key == 0) return;
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = static_cast<WORD>(message.WParam);
      KeyUp(key, shift);
      if (key == 0) return;
      break;
    }
    case WM_CHAR: {
      char key = static_cast<char>(message.WParam);
      KeyPress(key);
      if (key == 0) return;
      // Passes on the character the handler may have replaced, such as A for a. Going through
      // unsigned char keeps 0xE9 as 0xE9 where a signed char would extend to a huge value.
      message.WParam = static_cast<unsigned char>(key);
      break;
    }
  }
  DefaultHandler(message);
}

void TWinControl::DefaultHandler(TMessage& message) {
  message.Result =
      handle_ ? DefWindowProcA(handle_, message.Msg, message.WParam, message.LParam) : 0;
}

void TWinControl::PaintBackground(HDC dc) {
  RECT client = ClientRect();
  // Made for this one fill and deleted right after, since GDI objects are not freed by themselves.
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(dc, &client, brush);
  DeleteObject(brush);
}

void TWinControl::PaintHandler(TMessage& message) {
  PAINTSTRUCT paint{};
  // BeginPaint marks the window as painted; without it WM_PAINT would keep coming. It also sends
  // WM_ERASEBKGND when an erase is pending, which is how the background gets drawn here.
  BeginPaint(handle_, &paint);
  EndPaint(handle_, &paint);
  message.Result = 0;
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// Runs before the default procedure sees WM_SETFOCUS. If OnEnter throws, that step is skipped and
// the exception ends in StandardWndProc.
void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}
