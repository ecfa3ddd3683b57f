// TWinControl: a control with its own window (HWND) on the desktop.
//
// The window is made on demand (Handle, HandleNeeded) through a window class
// named after the control's class, whose procedure hands every message to
// the control's WndProc. A control with a Parent becomes a child window of
// the parent's; one with only a ParentWindow a child of that window; one with
// neither a top-level popup window at Left/Top of the screen.
//
// Children (Controls) are laid out by their Align inside the client area
// whenever it changes. Destroying a windowed control destroys the controls
// it is parent of.
#pragma once

#include <vector>

#include "vcl/control.h"
#include "win32/window.h"

struct TCreateParams {
  AnsiString Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  WNDCLASSA WindowClass{};
  AnsiString WinClassName;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  void HandleNeeded() { Handle(); }

  // A window outside the framework to live in (a host's window).
  HWND ParentWindow() const { return parent_window_; }
  void SetParentWindow(HWND window);

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const;
  bool ContainsControl(TControl* control) const;

  void SetBounds(int left, int top, int width, int height) override;
  TRect ClientRect() override;
  TPoint ClientOrigin() override;
  void SetEnabled(bool enabled) override;

  void Invalidate() override;
  void Update() override;

  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool value);
  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int order) { tab_order_ = order; }
  bool CanFocus() const;
  // Gives the window the keyboard focus; EInvalidOperation for a control
  // that is hidden or disabled.
  virtual void SetFocus();
  bool Focused() const;

  bool DoubleBuffered() const { return double_buffered_; }
  void SetDoubleBuffered(bool value) { double_buffered_ = value; }
  // Widths the control's own drawing keeps free at its edges (no frame is
  // drawn by the framework).
  int BevelWidth() const { return bevel_width_; }
  void SetBevelWidth(int width) { bevel_width_ = width < 0 ? 0 : width; Invalidate(); }
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int width) { border_width_ = width < 0 ? 0 : width; Invalidate(); }
  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& caption);

  // The palette the control wants realised when it paints; none by default.
  virtual HPALETTE GetPalette() { return nullptr; }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  // Creates the windows of the children that have none (after CreateWnd).
  void CreateHandle();
  void DestroyHandle();

  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  // Fills the background on WM_ERASEBKGND.
  virtual void PaintBackground(HDC dc);
  // WM_PAINT for a control that does not paint itself.
  virtual void PaintHandler(TMessage& message);

  // Shift, Ctrl and Alt as held when the message being handled happened.
  static TShiftState ShiftFromKeyState();
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyUp(WORD& key, TShiftState shift);
  virtual void KeyPress(char& key);
  virtual void DoEnter();
  virtual void DoExit();

  // Lays the aligned children out in the client area.
  virtual void AlignControls(TControl* control, TRect& rect);
  void Realign();

  // Children that follow this control's colour or font follow the change.
  void ColorChanged() override;
  void FontChanged() override;
  void VisibleChanged() override;
  void BoundsChanged() override;

 private:
  friend class TControl;
  static LRESULT StandardWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void BoundsFromWindow(const WINDOWPOS& position);
  void HandleFocusAndKeys(TMessage& message);

  HWND handle_ = nullptr;
  HWND parent_window_ = nullptr;
  std::vector<TControl*> controls_;
  bool tab_stop_ = false;
  int tab_order_ = -1;
  bool double_buffered_ = false;
  int bevel_width_ = 0;
  int border_width_ = 0;
  AnsiString caption_;
  bool aligning_ = false;
};
