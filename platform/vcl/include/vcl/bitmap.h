// TBitmap: a picture in memory with a canvas, read from and written to .bmp
// files.
//
// The pixels are one device-independent bitmap (a win32::PixelBuffer behind
// an HBITMAP), stored bottom-up as a DIB is, so ScanLine(y) points into the
// same memory that Handle's DIB section shows. PixelFormat chooses its
// layout; changing it (or the size) converts the picture, keeping what fits.
// Growing uncovers white.
//
// Transparency: when Transparent is set, drawing the bitmap skips its pixels
// of TransparentColor. With tmAuto that is the colour of the bottom-left
// pixel; setting TransparentColor switches to tmFixed.
//
// File errors: a file that cannot be opened or is not a regular file (a FIFO
// is refused, not waited on) raises EFOpenError, one that is not a bitmap the
// reader accepts raises EInvalidGraphic; either leaves the bitmap as it was. SaveToFile replaces the file atomically and raises
// EFCreateError when it cannot.
#pragma once

#include <memory>

#include "vcl/canvas.h"
#include "vcl/graphic.h"
#include "vcl/graphics.h"
#include "win32/pixel_buffer.h"

class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;

  int Width() const override;
  void SetWidth(int width) override;
  int Height() const override;
  void SetHeight(int height) override;
  void SetSize(int width, int height);
  bool Empty() const override;

  TPixelFormat PixelFormat() const { return pixel_format_; }
  void SetPixelFormat(TPixelFormat format);

  TTransparentMode TransparentMode() const { return transparent_mode_; }
  void SetTransparentMode(TTransparentMode mode);
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);

  TCanvas* Canvas();
  // The bitmap handle (null while empty). A bitmap is selected into one DC
  // at a time, so asking for the handle makes the canvas let go of it: the
  // caller may select it elsewhere, and the canvas takes it back when it
  // next draws (losing what was set on its DC directly). SetHandle adopts a
  // bitmap: this object owns and frees it from then on.
  HBITMAP Handle() const;
  void SetHandle(HBITMAP bitmap);
  // Gives the handle away: the caller frees it, the bitmap becomes empty.
  HBITMAP ReleaseHandle();

  // Row y (0 is the top) of the pixels; EInvalidGraphicOperation ("Scan line
  // index out of range") outside 0 .. Height-1.
  void* ScanLine(int y);

  // For 1-, 4- and 8-bit bitmaps: a palette of the colour table (owned by
  // the bitmap); SetPalette takes the palette's colours into the table and
  // takes ownership of the handle. Other formats have none.
  HPALETTE Palette() override;
  void SetPalette(HPALETTE palette) override;

  // Copies picture, pixel format and transparency of another bitmap.
  void Assign(TPersistent* source) override;

  void LoadFromFile(const AnsiString& fileName) override;
  void SaveToFile(const AnsiString& fileName) override;

  // The pixel memory, for the platform's own modules and tests.
  win32::PixelBufferPtr Pixels() const { return pixels_; }

 protected:
  void Draw(TCanvas* canvas, const TRect& rect) override;

 private:
  class BitmapCanvas;

  // Replaces the pixels by `pixels` (may be null for an empty bitmap).
  void Adopt(win32::PixelBufferPtr pixels, HBITMAP handle, TPixelFormat format);
  void Adopt(win32::PixelBufferPtr pixels, HBITMAP handle, TPixelFormat format, int width,
             int height);
  // A copy of the picture at the given size and format.
  win32::PixelBufferPtr Convert(int width, int height, TPixelFormat format) const;
  void FreePalette();
  void DrawTransparent(HDC dest, const TRect& rect, HDC source);

  // The size is kept apart from the pixels: a bitmap 4 wide and 0 high has
  // no pixels but remembers its width.
  int width_ = 0;
  int height_ = 0;
  win32::PixelBufferPtr pixels_;
  HBITMAP handle_ = nullptr;
  HPALETTE palette_ = nullptr;
  TPixelFormat pixel_format_ = pfDevice;
  TTransparentMode transparent_mode_ = tmAuto;
  TColor transparent_color_ = clDefault;
  std::unique_ptr<BitmapCanvas> canvas_;
};
