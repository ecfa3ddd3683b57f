// TControl: a component with a place on the screen: parent, bounds, colour,
// font, cursor, visibility, alignment and the mouse events.
//
// Coordinates: Left/Top are in the parent's client area, the mouse events
// carry client coordinates. Color and Font follow the parent's while
// ParentColor / ParentFont are set; setting Color or Font clears them.
//
// Every control here is windowed (TWinControl); TControl holds what does not
// need the window.
#pragma once

#include <memory>

#include "vcl/colors.h"
#include "vcl/component.h"
#include "vcl/cursors.h"
#include "vcl/events.h"
#include "vcl/font.h"
#include "vcl/geometry.h"
#include "vcl/set.h"

class TWinControl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TControlStyleFlag {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
};
using TControlStyle = Set<TControlStyleFlag>;

// A window message as a control's WndProc sees it.
struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};

using TCanResizeEvent =
    std::function<void(TObject* sender, int& newWidth, int& newHeight, bool& resize)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  int Top() const { return top_; }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  int Width() const { return width_; }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  int Height() const { return height_; }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return TRect{left_, top_, left_ + width_, top_ + height_}; }
  void SetBoundsRect(const TRect& r) { SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top); }

  // The client area, from (0, 0).
  virtual TRect ClientRect();
  int ClientWidth() { return ClientRect().right; }
  int ClientHeight() { return ClientRect().bottom; }
  // The screen position of the client area's corner.
  virtual TPoint ClientOrigin();
  TPoint ClientToScreen(TPoint point);
  TPoint ScreenToClient(TPoint point);

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parent_color_; }
  void SetParentColor(bool value);
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* font) { font_->Assign(font); }
  bool ParentFont() const { return parent_font_; }
  void SetParentFont(bool value);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible itself and every parent up to a top-level window.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TControlStyle ControlStyle() const { return control_style_; }
  void SetControlStyle(TControlStyle style) { control_style_ = style; }

  const AnsiString& Hint() const { return hint_; }
  void SetHint(const AnsiString& hint) { hint_ = hint; }
  bool ShowHint() const { return show_hint_; }
  void SetShowHint(bool value) { show_hint_ = value; parent_show_hint_ = false; }
  bool ParentShowHint() const { return parent_show_hint_; }
  void SetParentShowHint(bool value) { parent_show_hint_ = value; }

  // Redrawing: Invalidate marks the control for its next paint, Update
  // paints what is marked now, Repaint does both.
  virtual void Invalidate() = 0;
  virtual void Update() = 0;
  virtual void Repaint();

  // Sends a message straight to WndProc and gives its result.
  LRESULT Perform(UINT message, WPARAM wParam, LPARAM lParam);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnResize;
  TCanResizeEvent OnCanResize;

 protected:
  virtual void WndProc(TMessage& message);
  // What a message nobody handled gets.
  virtual void DefaultHandler(TMessage& message);

  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Click();
  virtual void DblClick();
  virtual void Resize();
  virtual bool CanResize(int& newWidth, int& newHeight);

  // Hooks of the windowed classes.
  virtual void ParentColorChanged();
  virtual void ParentFontChanged();
  virtual void ColorChanged() { Invalidate(); }
  virtual void FontChanged() { Invalidate(); }
  virtual void VisibleChanged() {}
  virtual void BoundsChanged() {}
  // The parent realigns its children.
  void RequestAlign();

  void Loaded() override;

  TControlStyle control_style_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;

 private:
  friend class TWinControl;
  static TShiftState ShiftFromKeys(WPARAM keys);
  void HandleMouse(TMessage& message);

  TWinControl* parent_ = nullptr;
  TColor color_ = clWindow;
  bool parent_color_ = true;
  std::unique_ptr<TFont> font_;
  bool parent_font_ = true;
  bool updating_font_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  TCursor cursor_ = crDefault;
  TAlign align_ = alNone;
  AnsiString hint_;
  bool show_hint_ = false;
  bool parent_show_hint_ = true;
  bool mouse_down_inside_ = false;
};
