// TCanvas: drawing on a device context with a brush, a pen and a font.
//
// The canvas selects its tools into the DC before each operation, so that a
// change of Brush, Pen or Font takes effect on the next call. A canvas gets
// its DC from CreateHandle when it first needs one (a bitmap's memory DC, a
// control's window DC) or from SetHandle. Drawing without a DC raises
// EInvalidOperation.
//
// CopyRect and drawing an opaque graphic combine with the destination by
// CopyMode (a raster operation, cmSrcCopy by default); a transparent bitmap
// leaves the destination unchanged under its transparent colour.
//
// Lock/Unlock make a thread the only one drawing on the canvas until it
// unlocks (nestable).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "vcl/brush.h"
#include "vcl/font.h"
#include "vcl/geometry.h"
#include "vcl/graphics.h"
#include "vcl/pen.h"
#include "vcl/persistent.h"

class TGraphic;

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;

  // The DC; made on demand (EInvalidOperation when the canvas cannot make
  // one).
  HDC Handle();
  // Uses `dc` (not owned) from now on; null forgets the current one.
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return dc_ != nullptr; }

  TBrush* Brush() { return brush_.get(); }
  void SetBrush(TBrush* brush) { brush_->Assign(brush); }
  TPen* Pen() { return pen_.get(); }
  void SetPen(TPen* pen) { pen_->Assign(pen); }
  TFont* Font() { return font_.get(); }
  void SetFont(TFont* font) { font_->Assign(font); }
  TCopyMode CopyMode() const { return copy_mode_; }
  void SetCopyMode(TCopyMode mode) { copy_mode_ = mode; }

  // Copies `source` of `canvas` onto `dest`, stretching or shrinking to fit,
  // through CopyMode.
  void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);
  void Draw(int x, int y, TGraphic* graphic);
  void StretchDraw(const TRect& rect, TGraphic* graphic);
  // Fills with the brush (right and bottom edges excluded).
  void FillRect(const TRect& rect);
  // A one-pixel frame of the brush's colour inside the rectangle.
  void FrameRect(const TRect& rect);
  // Frame with the pen, inside with the brush.
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& rect) { Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
  void MoveTo(int x, int y);
  // A line with the pen from PenPos up to (x, y) excluded; PenPos moves there.
  void LineTo(int x, int y);
  TPoint PenPos();
  void SetPenPos(TPoint point) { MoveTo(point.x, point.y); }
  // Text in the font's colour; the background is filled with the brush
  // colour unless the brush is clear.
  void TextOut(int x, int y, const AnsiString& text);
  SIZE TextExtent(const AnsiString& text);
  int TextWidth(const AnsiString& text) { return TextExtent(text).cx; }
  int TextHeight(const AnsiString& text) { return TextExtent(text).cy; }
  // The drawable bounds in logical coordinates.
  TRect ClipRect();

  TColor GetPixel(int x, int y);
  void SetPixel(int x, int y, TColor color);

  // Pixels[x][y]: reads and writes single pixels.
  class PixelRef {
   public:
    operator TColor() const { return canvas_->GetPixel(x_, y_); }
    PixelRef& operator=(TColor color) {
      canvas_->SetPixel(x_, y_, color);
      return *this;
    }

   private:
    friend class TCanvas;
    PixelRef(TCanvas* canvas, int x, int y) : canvas_(canvas), x_(x), y_(y) {}
    TCanvas* canvas_;
    int x_, y_;
  };
  class PixelColumn {
   public:
    PixelRef operator[](int y) const { return PixelRef(canvas_, x_, y); }

   private:
    friend class TCanvas;
    PixelColumn(TCanvas* canvas, int x) : canvas_(canvas), x_(x) {}
    TCanvas* canvas_;
    int x_;
  };
  class PixelGrid {
   public:
    PixelColumn operator[](int x) const { return PixelColumn(canvas_, x); }

   private:
    friend class TCanvas;
    explicit PixelGrid(TCanvas* canvas) : canvas_(canvas) {}
    TCanvas* canvas_;
  };
  const PixelGrid Pixels{this};

  void Lock();
  void Unlock();
  bool TryLock();
  int LockCount() const { return lock_count_; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  // Makes a DC for the canvas and SetHandle()s it; the base has none.
  virtual void CreateHandle();
  // Puts the tools down before the DC goes away.
  void DeselectTools();
  virtual void Changing();
  virtual void Changed();

 private:
  enum Tool { kBrush = 1, kPen = 2, kFont = 4 };
  // The DC with the named tools selected.
  HDC Prepare(int tools);

  HDC dc_ = nullptr;
  std::unique_ptr<TBrush> brush_;
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TFont> font_;
  TCopyMode copy_mode_ = cmSrcCopy;
  int selected_ = 0;  // tools currently selected into dc_
  HGDIOBJ original_brush_ = nullptr, original_pen_ = nullptr, original_font_ = nullptr;
  std::recursive_mutex lock_;
  std::atomic<int> lock_count_{0};
};
