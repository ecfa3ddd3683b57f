// A page and its shown surface built straight on their memory.
#include "page_rows.h"

#include <presenter/pixel_rows.h>

#include <algorithm>
#include <cassert>
#include <cstdint>

#include <win32/streamed_rows.h>

namespace page_rows {
namespace {

// A surface locked for writing, unlocked when this ends; nothing is locked
// for a null surface.
class LockedSurface {
 public:
  explicit LockedSurface(IDirectDrawSurface4* surface) : surface_(surface) {
    if (surface_ == nullptr) return;
    desc_.dwSize = sizeof(desc_);
    locked_ = SUCCEEDED(surface_->Lock(nullptr, &desc_, DDLOCK_WAIT | DDLOCK_NOSYSLOCK, nullptr));
    if (locked_ && desc_.lpSurface == nullptr) {
      surface_->Unlock(nullptr);
      locked_ = false;
    }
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

// A build that writes at least this many bytes is shared out among the
// workers and written past the cache: the page and the shown surface are
// then larger than the cache can keep for the flips that read the shown
// surface, so it would only push out what the cache holds. A smaller one
// stays on the control's thread and in the cache.
constexpr std::size_t kStreamedBytes = std::size_t{4} << 20;
constexpr int kBandRows = 32;

// The rows of one build: the page's window onto the eye image and, when
// there is one, the shown surface that becomes the whole page.
struct PageBuild {
  const LockedSurface& page;
  const LockedSurface* shown;  // null: the page alone
  PixelRows eye;
  TPoint from;
  // The window: the page pixels the eye image has a pixel for.
  int left, top, right, bottom;
  bool copyRest;  // the shown surface outside the window needs the page's pixels
  bool streamed;

  std::size_t WindowBytes() const { return static_cast<std::size_t>(right - left) * kPixelBytes; }

  // Page row y (within the window) from the eye image.
  void WindowRow(int y) const {
    const auto* eyeAt = reinterpret_cast<const std::uint8_t*>(eye.Row(y + from.y) + left + from.x);
    win32::CopyRow(page.Row(y) + static_cast<std::size_t>(left) * kPixelBytes, eyeAt, WindowBytes(), streamed);
    if (shown != nullptr)
      win32::CopyRow(shown->Row(y) + static_cast<std::size_t>(left) * kPixelBytes, eyeAt, WindowBytes(), streamed);
  }

  // Row y of the shown surface outside the window: from the page, whose
  // pixels there the build leaves alone.
  void RestOfRow(int y) const {
    const std::size_t rowBytes = static_cast<std::size_t>(page.Width()) * kPixelBytes;
    if (y < top || y >= bottom || left >= right) {
      win32::CopyRow(shown->Row(y), page.Row(y), rowBytes, streamed);
      return;
    }
    const std::size_t before = static_cast<std::size_t>(left) * kPixelBytes;
    const std::size_t after = static_cast<std::size_t>(right) * kPixelBytes;
    if (before > 0) win32::CopyRow(shown->Row(y), page.Row(y), before, streamed);
    if (after < rowBytes) win32::CopyRow(shown->Row(y) + after, page.Row(y) + after, rowBytes - after, streamed);
  }

  // Rows [first, last) of the build: of the window alone, or of the whole
  // page when the shown surface needs its rest.
  void Rows(int first, int last) const {
    for (int y = first; y < last; ++y) {
      if (y >= top && y < bottom) WindowRow(y);
      if (copyRest) RestOfRow(y);
    }
  }
};

// Whether `differs` lies inside the window [left, right) x [top, bottom);
// an empty rectangle always does.
bool InsideWindow(const TRect& differs, int left, int top, int right, int bottom) {
  if (differs.right <= differs.left || differs.bottom <= differs.top) return true;
  return differs.left >= left && differs.top >= top && differs.right <= right && differs.bottom <= bottom;
}

}  // namespace

bool HoldsEyePixels(IDirectDrawSurface4* surface) {
  DDPIXELFORMAT format{};
  format.dwSize = sizeof(format);
  if (surface == nullptr || FAILED(surface->GetPixelFormat(&format))) return false;
  return format.dwFlags == DDPF_RGB && format.dwRGBBitCount == 32 && format.dwRBitMask == 0xFF0000 &&
         format.dwGBitMask == 0x00FF00 && format.dwBBitMask == 0x0000FF;
}

bool CopyEyeWindow(TBitmap* eye, TPoint from, int width, int height, IDirectDrawSurface4* page,
                   IDirectDrawSurface4* shown, const TRect& shownDiffers, BandPool& workers) {
  const LockedSurface to(page);
  if (!to.Locked()) return false;
  const LockedSurface copy(shown);
  if (shown != nullptr &&
      (!copy.Locked() || copy.Width() != to.Width() || copy.Height() != to.Height()))
    return false;

  // The window from `from`, cut to the requested extent, the page and the
  // image.
  const int left = std::max(0, -from.x);
  const int top = std::max(0, -from.y);
  const int right = std::min({width, to.Width(), eye->Width() - from.x});
  const int bottom = std::min({height, to.Height(), eye->Height() - from.y});
  const bool window = left < right && top < bottom;
  const bool copyRest = shown != nullptr && !InsideWindow(shownDiffers, left, top, right, bottom);
  if (!window && !copyRest) return true;

  const std::size_t windowBytes =
      window ? static_cast<std::size_t>(right - left) * static_cast<std::size_t>(bottom - top) * kPixelBytes : 0;
  std::size_t written = windowBytes;
  if (copyRest)
    written += static_cast<std::size_t>(to.Width()) * static_cast<std::size_t>(to.Height()) * kPixelBytes;
  else if (shown != nullptr)
    written += windowBytes;
  const PageBuild build{to,   shown != nullptr ? &copy : nullptr,
                        window ? pixel_rows::RowsOf(eye) : PixelRows{},
                        from, left, top, right, bottom, copyRest, written >= kStreamedBytes};
  // With the rest of the shown surface every page row is walked, else the
  // window's alone.
  const int first = copyRest ? 0 : top;
  const int last = copyRest ? to.Height() : bottom;
  workers.Run(
      last - first, kBandRows,
      [&](int begin, int end) {
        build.Rows(first + begin, first + end);
        if (build.streamed) win32::EndStreaming();
      },
      build.streamed);
  return true;
}

}  // namespace page_rows
