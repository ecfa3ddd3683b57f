// TCustomControl: a windowed control that paints itself on its Canvas.
//
// Paint runs on WM_PAINT with Canvas drawing through the paint DC (clipped
// to what needs repainting); outside WM_PAINT Canvas draws through a DC of
// the control's window. Both draw straight onto the desktop's screen, in
// the visible part of the window. The background (Color) is filled before
// Paint unless the control is csOpaque; with DoubleBuffered the paint goes
// to an off-screen bitmap first and reaches the window in one copy.
#pragma once

#include <memory>

#include "vcl/canvas.h"
#include "vcl/win_control.h"

class TControlCanvas;

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;

  TCanvas* Canvas();

 protected:
  // Draws the control; the base draws nothing (the background shows).
  virtual void Paint() {}
  void PaintHandler(TMessage& message) override;
  void DestroyWnd() override;

 private:
  std::unique_ptr<TControlCanvas> canvas_;
};

// A canvas on a windowed control: a DC of its window made when first drawn
// on, or the paint DC while the control paints.
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TWinControl* control) : control_(control) {}
  ~TControlCanvas() override { FreeHandle(); }

  TWinControl* Control() const { return control_; }
  // Gives the window's DC back (the next drawing gets a fresh one).
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  TWinControl* control_;
  HDC window_dc_ = nullptr;
  HWND dc_window_ = nullptr;
  HPALETTE old_palette_ = nullptr;
};
