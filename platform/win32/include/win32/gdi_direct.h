// Direct writes onto the pixels behind a device context, for a caller that
// fills whole rows itself (possibly on several threads at once) where it
// would otherwise compose into a bitmap and blit that bitmap.
//
// A DcPixels locks the DC's target buffer from construction to destruction,
// as one blit does for its duration: no other drawing on that buffer runs in
// between, on any thread, and the thread that holds it must not draw on the
// buffer through GDI meanwhile (it would wait for itself). While it lives,
// any thread may write through At() inside the rectangles Visible() gives;
// threads that write at once write distinct pixels, and the holder joins
// them before the DcPixels ends. What lands there is what an SRCCOPY
// BitBlt onto the DC of a source in the same pixel format would leave.
#pragma once

#include <win32/pixel_buffer.h>
#include <win32/rect_list.h>
#include <win32/types.h>

#include <cstdint>

namespace win32 {

class DcPixels {
 public:
  // Locks the target of `dc`; nothing is locked for an unknown DC or one
  // without a target (Locked() is false).
  explicit DcPixels(HDC dc);
  ~DcPixels();
  DcPixels(const DcPixels&) = delete;
  DcPixels& operator=(const DcPixels&) = delete;

  bool Locked() const { return buffer_ != nullptr; }
  // The pixel layout of the target (meaningful only when locked).
  const PixelFormat& Format() const { return buffer_->format; }
  // The parts of the logical rectangle `rect` that the DC may draw on (for
  // a window DC, the window's visible part), in logical coordinates.
  RectList Visible(const RECT& rect) const;
  // The first byte of the pixel at logical (x, y), which lies inside a
  // rectangle Visible() gave.
  std::uint8_t* At(int x, int y) const {
    return buffer_->Row(y + toBuffer_.y) +
           static_cast<std::ptrdiff_t>(x + toBuffer_.x) * (buffer_->format.bitCount / 8);
  }

 private:
  PixelBufferPtr buffer_;
  POINT toBuffer_{0, 0};  // buffer = logical + toBuffer_
  RectList clip_;         // buffer coordinates
};

}  // namespace win32
