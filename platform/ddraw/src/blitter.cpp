#include "blitter.h"

#include <win32/gdi_device.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace ddraw::blit {
namespace {

bool SameLayout(const win32::PixelFormat& a, const win32::PixelFormat& b) {
  if (a.bitCount != b.bitCount) return false;
  return a.IsIndexed() || (a.redMask == b.redMask && a.greenMask == b.greenMask && a.blueMask == b.blueMask);
}

// Maps a source pixel to the destination's format. Between equal layouts the
// value passes unchanged; otherwise through its colour, remembered per value
// because the nearest-index search of indexed formats is costly.
class PixelTranslator {
 public:
  PixelTranslator(const win32::PixelBuffer& dest, const win32::PixelBuffer& source)
      : dest_(dest), source_(source), same_(SameLayout(dest.format, source.format)) {}

  std::uint32_t operator()(std::uint32_t pixel) {
    if (same_) return pixel;
    auto [it, inserted] = memo_.try_emplace(pixel, 0);
    if (inserted) it->second = win32::ColorToPixel(win32::PixelToColor(pixel, source_), dest_);
    return it->second;
  }
  bool Identity() const { return same_; }

 private:
  const win32::PixelBuffer& dest_;
  const win32::PixelBuffer& source_;
  bool same_;
  std::unordered_map<std::uint32_t, std::uint32_t> memo_;
};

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

// Same layout, same size, no keys: whole row segments at once.
void CopyRows(win32::PixelBuffer& dest, const RECT& destRect, const win32::PixelBuffer& source,
              const RECT& sourceRect, const RECT& part) {
  const int bytesPerPixel = dest.format.bitCount / 8;
  const int dx = sourceRect.left - destRect.left;
  const int dy = sourceRect.top - destRect.top;
  const std::size_t bytes = static_cast<std::size_t>(part.right - part.left) * static_cast<std::size_t>(bytesPerPixel);
  for (int y = part.top; y < part.bottom; ++y)
    std::memmove(dest.Row(y) + part.left * bytesPerPixel, source.Row(y + dy) + (part.left + dx) * bytesPerPixel,
                 bytes);
}

void CopyPixels(win32::PixelBuffer& dest, const RECT& destRect, const win32::PixelBuffer& source,
                const RECT& sourceRect, const RECT& part, const CopyOptions& options,
                PixelTranslator& translate) {
  const long long destW = static_cast<long long>(destRect.right) - destRect.left;
  const long long destH = static_cast<long long>(destRect.bottom) - destRect.top;
  const long long srcW = static_cast<long long>(sourceRect.right) - sourceRect.left;
  const long long srcH = static_cast<long long>(sourceRect.bottom) - sourceRect.top;
  const std::uint32_t sourceBits = source.format.bitCount >= 32 ? 0xFFFFFFFFu
                                                                : (std::uint32_t{1} << source.format.bitCount) - 1;
  for (int y = part.top; y < part.bottom; ++y) {
    const int sy = sourceRect.top + static_cast<int>((static_cast<long long>(y) - destRect.top) * srcH / destH);
    for (int x = part.left; x < part.right; ++x) {
      const int sx = sourceRect.left + static_cast<int>((static_cast<long long>(x) - destRect.left) * srcW / destW);
      const std::uint32_t pixel = win32::ReadPixel(source, sx, sy) & sourceBits;
      if (options.sourceKey && options.sourceKey->Holds(pixel)) continue;
      if (options.destKey && !options.destKey->Holds(win32::ReadPixel(dest, x, y))) continue;
      win32::WritePixel(dest, x, y, translate(pixel));
    }
  }
}

// A copy of `area` of `buffer` in a buffer of its own, so that a blit inside
// one surface reads pixels that it has not yet overwritten.
std::shared_ptr<win32::PixelBuffer> Snapshot(const win32::PixelBuffer& buffer, const RECT& area) {
  auto copy = win32::PixelBuffer::Create(area.right - area.left, area.bottom - area.top, buffer.format);
  copy->colorTable = buffer.colorTable;
  if (buffer.format.bitCount >= 8) {
    const int bytesPerPixel = buffer.format.bitCount / 8;
    for (int y = 0; y < copy->height; ++y)
      std::memcpy(copy->Row(y), buffer.Row(area.top + y) + area.left * bytesPerPixel,
                  static_cast<std::size_t>(copy->width * bytesPerPixel));
  } else {
    for (int y = 0; y < copy->height; ++y)
      for (int x = 0; x < copy->width; ++x)
        win32::WritePixel(*copy, x, y, win32::ReadPixel(buffer, area.left + x, area.top + y));
  }
  return copy;
}

}  // namespace

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

bool IsWithinRange(const RECT& r) {
  for (LONG v : {r.left, r.top, r.right, r.bottom})
    if (v < -kMaxCoordinate || v > kMaxCoordinate) return false;
  return true;
}

std::vector<RECT> CutTo(const std::vector<RECT>& clip, const RECT& area) {
  std::vector<RECT> out;
  for (const RECT& r : clip) {
    const RECT cut = Intersect(r, area);
    if (!IsEmpty(cut)) out.push_back(cut);
  }
  return out;
}

void Fill(win32::PixelBuffer& dest, const std::vector<RECT>& rects, std::uint32_t pixel) {
  for (const RECT& r : rects)
    for (int y = r.top; y < r.bottom; ++y) FillRow(dest, y, r.left, r.right, pixel);
}

void Copy(win32::PixelBuffer& dest, const RECT& destRect, const win32::PixelBuffer& source,
          const RECT& sourceRect, const std::vector<RECT>& clip, const CopyOptions& options) {
  if (IsEmpty(destRect) || IsEmpty(sourceRect) || clip.empty()) return;
  if (&dest == &source && !options.sourceKey && !options.destKey) {
    // Overlap only matters when pixels are read after others were written;
    // an unstretched copy moves rows in memmove order, anything else goes
    // through a snapshot.
    const bool sameSize = destRect.right - destRect.left == sourceRect.right - sourceRect.left &&
                          destRect.bottom - destRect.top == sourceRect.bottom - sourceRect.top;
    if (!(sameSize && dest.format.bitCount >= 8 && clip.size() == 1 && sourceRect.top >= destRect.top)) {
      auto snapshot = Snapshot(source, sourceRect);
      const RECT inSnapshot{0, 0, snapshot->width, snapshot->height};
      Copy(dest, destRect, *snapshot, inSnapshot, clip, options);
      return;
    }
  } else if (&dest == &source) {
    auto snapshot = Snapshot(source, sourceRect);
    Copy(dest, destRect, *snapshot, RECT{0, 0, snapshot->width, snapshot->height}, clip, options);
    return;
  }
  PixelTranslator translate(dest, source);
  const bool stretched = destRect.right - destRect.left != sourceRect.right - sourceRect.left ||
                         destRect.bottom - destRect.top != sourceRect.bottom - sourceRect.top;
  const bool whole = translate.Identity() && !stretched && !options.sourceKey && !options.destKey &&
                     dest.format.bitCount >= 8;
  for (const RECT& part : clip) {
    if (whole)
      CopyRows(dest, destRect, source, sourceRect, part);
    else
      CopyPixels(dest, destRect, source, sourceRect, part, options, translate);
  }
}

}  // namespace ddraw::blit
