/*
 * Holds a control's bounds, visibility, parent link and inherited colour and font, and turns mouse
 * messages into virtual calls and events. The setters for bounds, visibility and alignment return
 * early when nothing changes; otherwise they store the value and ask the parent to realign.
 * Positions are relative to the parent, so screen coordinates are summed along the parent chain.
 * Messages enter through Perform or WndProc, which sends mouse messages to HandleMouse and the
 * others to DefaultHandler.
 */
#include "vcl/control.h"

#include "vcl/exceptions.h"
#include "vcl/win_control.h"
#include "win32/keyboard_input.h"
#include "win32/window.h"

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
  control_style_ << csCaptureMouse << csClickEvents << csSetCaption << csDoubleClicks;
  // A direct change to the font ends inheritance from the parent. While ParentFontChanged copies
  // the parent's font, updating_font_ is set and parent_font_ survives.
  font_->OnChange = [this](TObject*) {
    if (!updating_font_) parent_font_ = false;
    FontChanged();
  };
}

TControl::~TControl() {
  if (parent_) parent_->RemoveControl(this);
}

// parent_ is not assigned here; that is left to RemoveControl and InsertControl. A null parent
// just detaches the control.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // CanResize takes both sizes by reference, so a handler may adjust them as well as refuse. A
  // refusal drops the move too: left_ and top_ keep their old values.
  if ((width != width_ || height != height_) && !CanResize(width, height)) return;
  // Compared again because the handler may have changed the sizes. If width_ is 100, 150 is
  // requested and the handler puts back 100, an unchanged height means Resize is not called.
  const bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged();
  RequestAlign();
  if (resized) Resize();
}

TRect TControl::ClientRect() { return TRect{0, 0, width_, height_}; }

// A control at (10, 20) whose parent's client origin is (100, 50) has its own origin at (110, 70).
TPoint TControl::ClientOrigin() {
  TPoint origin{left_, top_};
  if (parent_) {
    const TPoint parentOrigin = parent_->ClientOrigin();
    origin.x += parentOrigin.x;
    origin.y += parentOrigin.y;
  }
  return origin;
}

TPoint TControl::ClientToScreen(TPoint point) {
  const TPoint origin = ClientOrigin();
  return TPoint{point.x + origin.x, point.y + origin.y};
}

TPoint TControl::ScreenToClient(TPoint point) {
  const TPoint origin = ClientOrigin();
  return TPoint{point.x - origin.x, point.y - origin.y};
}

void TControl::SetColor(TColor color) {
  // Cleared even when the colour is the same, so setting a colour explicitly always stops the
  // control from following its parent.
  parent_color_ = false;
  if (color == color_) return;
  color_ = color;
  ColorChanged();
}

void TControl::SetParentColor(bool value) {
  if (value == parent_color_) return;
  parent_color_ = value;
  if (value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!parent_color_ || !parent_) return;
  if (parent_->Color() == color_) return;
  // Assigned directly because SetColor would clear parent_color_ and end the inheritance.
  color_ = parent_->Color();
  ColorChanged();
}

void TControl::SetParentFont(bool value) {
  if (value == parent_font_) return;
  parent_font_ = value;
  if (value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parent_font_ || !parent_) return;
  updating_font_ = true;
  font_->Assign(parent_->Font());
  updating_font_ = false;
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  VisibleChanged();
  RequestAlign();
}

bool TControl::Showing() const {
  if (!visible_) return false;
  // A visible control still depends on its parent's answer; without a parent its own flag decides.
  return parent_ ? parent_->Showing() : true;
}

void TControl::SetEnabled(bool enabled) { enabled_ = enabled; }

void TControl::SetCursor(TCursor cursor) { cursor_ = cursor; }

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  RequestAlign();
}

void TControl::RequestAlign() {
  if (parent_) parent_->Realign();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// Calls WndProc directly, without the message queue, so the result is ready on return.
LRESULT TControl::Perform(UINT message, WPARAM wParam, LPARAM lParam) {
  TMessage msg{message, wParam, lParam, 0};
  WndProc(msg);
  return msg.Result;
}

TShiftState TControl::ShiftFromKeys(WPARAM keys) {
  TShiftState shift;
  if (keys & MK_SHIFT) shift << ssShift;
  if (keys & MK_CONTROL) shift << ssCtrl;
  // Mouse messages carry no flag for Alt; the key state has it.
  if (GetKeyState(VK_MENU) < 0) shift << ssAlt;
  if (keys & MK_LBUTTON) shift << ssLeft;
  if (keys & MK_RBUTTON) shift << ssRight;
  if (keys & MK_MBUTTON) shift << ssMiddle;
  return shift;
}

void TControl::HandleMouse(TMessage& message) {
  const int x = GET_X_LPARAM(message.LParam);
  const int y = GET_Y_LPARAM(message.LParam);
  TShiftState shift = ShiftFromKeys(message.WParam);
  // Whatever is not a right or middle button message yields mbLeft. That includes WM_MOUSEMOVE,
  // whose branch ignores the button.
  auto button = [&]() -> TMouseButton {
    switch (message.Msg) {
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_RBUTTONDBLCLK:
        return mbRight;
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
      case WM_MBUTTONDBLCLK:
        return mbMiddle;
    }
    return mbLeft;
  }();
  switch (message.Msg) {
    case WM_MOUSEMOVE:
      MouseMove(shift, x, y);
      break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      shift << ssDouble;
      // A double-click message replaces the second button-down. mouse_down_inside_ is not set
      // here, so the release that follows raises no second Click.
      if (button == mbLeft && control_style_.Contains(csDoubleClicks)) DblClick();
      MouseDown(button, shift, x, y);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (button == mbLeft) mouse_down_inside_ = true;
      MouseDown(button, shift, x, y);
      break;
    default: {  // a button went up
      MouseUp(button, shift, x, y);
      const TRect client = ClientRect();
      const bool inside = x >= client.left && y >= client.top && x < client.right && y < client.bottom;
      // A click needs a left press seen by this control and a release within its client area. The
      // right and bottom edges are exclusive: a width of 100 accepts x from 0 to 99.
      if (button == mbLeft && mouse_down_inside_ && inside && control_style_.Contains(csClickEvents))
        Click();
      if (button == mbLeft) mouse_down_inside_ = false;
    }
  }
  message.Result = 0;
}

void TControl::WndProc(TMessage& message) {
  // The range covers movement and the left, right and middle buttons. Wheel messages lie above it
  // and go to DefaultHandler.
  if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MBUTTONDBLCLK) {
    HandleMouse(message);
    return;
  }
  DefaultHandler(message);
}

void TControl::DefaultHandler(TMessage& message) { message.Result = 0; }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

bool TControl::CanResize(int& newWidth, int& newHeight) {
  bool resize = true;
  if (OnCanResize) OnCanResize(this, newWidth, newHeight, resize);
  return resize;
}

void TControl::Loaded() {
  // The base call clears csLoading first; then the parent's colour and font are taken where the
  // flags still ask for them.
  TComponent::Loaded();
  if (parent_color_) ParentColorChanged();
  if (parent_font_) ParentFontChanged();
}
