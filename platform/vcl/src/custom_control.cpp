/*
 * Gives a windowed control a canvas and answers paint messages, drawing either directly or through
 * an off-screen bitmap. The canvas is created on first use. It either fetches a window DC itself
 * in CreateHandle or borrows one from PaintHandler, which takes it back before that DC is
 * released.
 */
#include "vcl/custom_control.h"

#include "vcl/graphics.h"
#include "win32/gdi.h"
#include "win32/paint.h"

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

TCustomControl::~TCustomControl() { canvas_.reset(); }

TCanvas* TCustomControl::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TControlCanvas>(this);
  return canvas_.get();
}

void TCustomControl::DestroyWnd() {
  // The DC has to be released while its window still exists.
  if (canvas_) canvas_->FreeHandle();
  TWinControl::DestroyWnd();
}

void TCustomControl::PaintHandler(TMessage& message) {
  TCanvas* canvas = Canvas();
  // Gives back a DC fetched outside painting before the canvas borrows the paint DC.
  canvas_->FreeHandle();
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(Handle(), &paint);
  HPALETTE palette = GetPalette();
  HPALETTE oldPalette = nullptr;
  if (palette) {
    oldPalette = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  canvas->Lock();
  try {
    if (DoubleBuffered()) {
      // Paint into a bitmap of the client size, then copy it in one go.
      const TRect client = ClientRect();
      HDC memory = CreateCompatibleDC(dc);
      HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
      HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
      PaintBackground(memory);
      canvas->SetHandle(memory);
      try {
        Paint();
      } catch (...) {
        // Frees only the buffer; the outer handler then unlocks the canvas and calls EndPaint,
        // which must match BeginPaint on every path.
        canvas->SetHandle(nullptr);
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(memory);
        throw;
      }
      canvas->SetHandle(nullptr);
      BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
      // GDI cannot delete a bitmap that is still selected into a DC, so the old one goes back
      // first.
      SelectObject(memory, oldBitmap);
      DeleteObject(bitmap);
      DeleteDC(memory);
    } else {
      canvas->SetHandle(dc);
      Paint();
      canvas->SetHandle(nullptr);
    }
  } catch (...) {
    canvas->SetHandle(nullptr);
    canvas->Unlock();
    if (oldPalette) SelectPalette(dc, oldPalette, TRUE);
    EndPaint(Handle(), &paint);
    throw;
  }
  canvas->Unlock();
  if (oldPalette) SelectPalette(dc, oldPalette, TRUE);
  EndPaint(Handle(), &paint);
  message.Result = 0;
}

void TControlCanvas::CreateHandle() {
  // Kept because ReleaseDC needs the same window that GetDC was given.
  dc_window_ = control_->Handle();
  window_dc_ = GetDC(dc_window_);
  if (HPALETTE palette = control_->GetPalette()) {
    old_palette_ = SelectPalette(window_dc_, palette, TRUE);
    RealizePalette(window_dc_);
  }
  SetHandle(window_dc_);
}

void TControlCanvas::FreeHandle() {
  // Comes before the test so that a borrowed handle is dropped too, without being released here.
  SetHandle(nullptr);
  if (!window_dc_) return;
  if (old_palette_) SelectPalette(window_dc_, old_palette_, TRUE);
  ReleaseDC(dc_window_, window_dc_);
  window_dc_ = nullptr;
  dc_window_ = nullptr;
  old_palette_ = nullptr;
}
