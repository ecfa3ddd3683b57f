#include "blitter.h"

#include <cassert>
#include <cstring>
#include <mutex>

namespace ddraw::blit {
namespace {

void FillRow(win32::PixelBuffer& dest, int y, int left, int right, std::uint32_t pixel) {
  std::uint8_t* row = dest.Row(y);
  switch (dest.format.bitCount) {
    case 8:
      std::memset(row + left, static_cast<int>(pixel & 0xFF), static_cast<std::size_t>(right - left));
      return;
    case 16: {
      const auto value = static_cast<std::uint16_t>(pixel);
      for (int x = left; x < right; ++x) std::memcpy(row + 2 * x, &value, 2);
      return;
    }
    case 32:
      for (int x = left; x < right; ++x) std::memcpy(row + 4 * x, &pixel, 4);
      return;
    default:
      for (int x = left; x < right; ++x) win32::WritePixel(dest, x, y, pixel);
  }
}

}  // namespace

bool IsWithinRange(const RECT& r) {
  for (LONG v : {r.left, r.top, r.right, r.bottom})
    if (v < -kMaxCoordinate || v > kMaxCoordinate) return false;
  return true;
}

void Fill(win32::PixelBuffer& dest, const std::vector<RECT>& rects, std::uint32_t pixel) {
  std::lock_guard lock(dest.mutex);
  for (const RECT& r : rects)
    for (int y = r.top; y < r.bottom; ++y) FillRow(dest, y, r.left, r.right, pixel);
}

void Copy(win32::PixelBuffer& dest, const RECT& destRect, const win32::PixelBuffer& source,
          const RECT& sourceRect, std::vector<RECT> clip, const CopyOptions& options) {
  win32::BufferBlit blit;
  blit.x = destRect.left;
  blit.y = destRect.top;
  blit.width = destRect.right - destRect.left;
  blit.height = destRect.bottom - destRect.top;
  blit.srcX = sourceRect.left;
  blit.srcY = sourceRect.top;
  blit.srcWidth = sourceRect.right - sourceRect.left;
  blit.srcHeight = sourceRect.bottom - sourceRect.top;
  blit.sourceKey = options.sourceKey;
  blit.destKey = options.destKey;
  blit.clip = std::move(clip);
  blit.indexValues = true;
  // SRCCOPY with a source never fails once both buffers exist.
  win32::BlitBuffer(dest, &source, blit);
}

bool IsPlainCopy(const win32::PixelBuffer& dest, const RECT& destRect, const win32::PixelBuffer& source,
                 const RECT& sourceRect, const CopyOptions& options) {
  const int bits = dest.format.bitCount;
  return !options.sourceKey && !options.destKey && dest.format == source.format && bits >= 16 && bits % 8 == 0 &&
         destRect.right - destRect.left == sourceRect.right - sourceRect.left &&
         destRect.bottom - destRect.top == sourceRect.bottom - sourceRect.top;
}

void CopyRows(win32::PixelBuffer& dest, const RECT& destRect, const win32::PixelBuffer& source,
              const RECT& sourceRect) {
  assert(destRect.left >= 0 && destRect.top >= 0 && destRect.right <= dest.width && destRect.bottom <= dest.height);
  assert(sourceRect.left >= 0 && sourceRect.top >= 0 && sourceRect.right <= source.width &&
         sourceRect.bottom <= source.height);
  const std::size_t pixelBytes = static_cast<std::size_t>(dest.format.bitCount / 8);
  const std::size_t rowBytes = static_cast<std::size_t>(destRect.right - destRect.left) * pixelBytes;
  const int rows = destRect.bottom - destRect.top;
  auto moveRow = [&](int i) {
    std::memmove(dest.Row(destRect.top + i) + destRect.left * pixelBytes,
                 source.Row(sourceRect.top + i) + sourceRect.left * pixelBytes, rowBytes);
  };
  auto moveAll = [&] {
    // Within one buffer a row moving down could overwrite a row still to be
    // read, unless the walk starts at the bottom.
    const bool downward = &dest == &source && destRect.top > sourceRect.top;
    if (downward)
      for (int i = rows - 1; i >= 0; --i) moveRow(i);
    else
      for (int i = 0; i < rows; ++i) moveRow(i);
  };
  if (&dest == &source) {
    std::lock_guard lock(dest.mutex);
    moveAll();
  } else {
    std::scoped_lock lock(dest.mutex, source.mutex);
    moveAll();
  }
}

}  // namespace ddraw::blit
