// A page built straight on its memory.
#include "page_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <win32/streamed_rows.h>

namespace page_rows {
namespace {

// A surface locked for writing, unlocked when this ends.
class LockedSurface {
 public:
  explicit LockedSurface(IDirectDrawSurface4* surface) : surface_(surface) {
    desc_.dwSize = sizeof(desc_);
    locked_ = SUCCEEDED(surface_->Lock(nullptr, &desc_, DDLOCK_WAIT | DDLOCK_NOSYSLOCK, nullptr)) &&
              desc_.lpSurface != nullptr;
  }
  ~LockedSurface() {
    if (locked_) surface_->Unlock(nullptr);
  }
  LockedSurface(const LockedSurface&) = delete;
  LockedSurface& operator=(const LockedSurface&) = delete;

  bool Locked() const { return locked_; }
  int Width() const { return static_cast<int>(desc_.dwWidth); }
  int Height() const { return static_cast<int>(desc_.dwHeight); }
  std::uint8_t* Row(int y) const { return static_cast<std::uint8_t*>(desc_.lpSurface) + y * desc_.lPitch; }

 private:
  IDirectDrawSurface4* surface_;
  DDSURFACEDESC2 desc_{};
  bool locked_ = false;
};

constexpr std::size_t kPixelBytes = 4;

// A window of at least this many bytes is shared out among the workers and
// written past the cache: it would only push out what the cache holds, and
// the blit onto the shown surface reads it from memory either way. A
// smaller one stays on the control's thread and in the cache for that blit.
constexpr std::size_t kStreamedBytes = std::size_t{4} << 20;
constexpr int kBandRows = 32;


}  // namespace

bool HoldsEyePixels(IDirectDrawSurface4* surface) {
  DDPIXELFORMAT format{};
  format.dwSize = sizeof(format);
  if (surface == nullptr || FAILED(surface->GetPixelFormat(&format))) return false;
  return format.dwFlags == DDPF_RGB && format.dwRGBBitCount == 32 && format.dwRBitMask == 0xFF0000 &&
         format.dwGBitMask == 0x00FF00 && format.dwBBitMask == 0x0000FF;
}

bool CopyEyeWindow(TBitmap* eye, TPoint from, int width, int height, IDirectDrawSurface4* page,
                   BandPool& workers) {
  LockedSurface to(page);
  if (!to.Locked()) return false;

  // The page pixels the eye image has a pixel for: the window from `from`,
  // cut to the requested extent, the page and the image.
  const int left = std::max(0, -from.x);
  const int top = std::max(0, -from.y);
  const int right = std::min({width, to.Width(), eye->Width() - from.x});
  const int bottom = std::min({height, to.Height(), eye->Height() - from.y});
  if (left >= right || top >= bottom) return true;
  const std::size_t rowBytes = static_cast<std::size_t>(right - left) * kPixelBytes;
  const bool large = rowBytes * static_cast<std::size_t>(bottom - top) >= kStreamedBytes;
  workers.Run(
      bottom - top, kBandRows,
      [&](int first, int last) {
        for (int y = top + first; y < top + last; ++y) {
          const auto* eyeRow = static_cast<const std::uint8_t*>(eye->ScanLine(y + from.y));
          std::uint8_t* pageAt = to.Row(y) + static_cast<std::size_t>(left) * kPixelBytes;
          const std::uint8_t* eyeAt = eyeRow + static_cast<std::size_t>(left + from.x) * kPixelBytes;
          if (large)
            win32::StreamRow(pageAt, eyeAt, rowBytes);
          else
            std::memcpy(pageAt, eyeAt, rowBytes);
        }
        if (large) win32::EndStreaming();
      },
      large);
  return true;
}

}  // namespace page_rows
