#include "blitter.h"

#include "blit_engines.h"

#include <win32/streamed_rows.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace ddraw::blit {
namespace {

void FillRow(win32::PixelBuffer& dest, int y, int left, int right, std::uint32_t pixel) {
  std::uint8_t* row = dest.Row(y);
  switch (dest.format.bitCount) {
    case 8:
      // The length becomes unsigned, so `left` must not exceed `right`.
      std::memset(row + left, static_cast<int>(pixel & 0xFF), static_cast<std::size_t>(right - left));
      return;
    case 16: {
      const auto value = static_cast<std::uint16_t>(pixel);
      // memcpy writes the two bytes without needing the row to be aligned for 16-bit access.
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
  // Held over the whole list, so the fill is one operation to other users of the buffer.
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
  // Palette indices are copied as numbers, not matched by colour.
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

namespace {

// Rows of one rectangle of a copy between two distinct buffers.
struct RowMove {
  std::uint8_t* to;
  const std::uint8_t* from;
  std::ptrdiff_t toStride;
  std::ptrdiff_t fromStride;
  std::size_t bytes;  // of each row
  int rows;
};

RowMove MoveOf(win32::PixelBuffer& dest, const RECT& to, const win32::PixelBuffer& source, int fromX, int fromY) {
  const std::size_t pixelBytes = static_cast<std::size_t>(dest.format.bitCount / 8);
  return RowMove{dest.Row(to.top) + static_cast<std::size_t>(to.left) * pixelBytes,
                 source.Row(fromY) + static_cast<std::size_t>(fromX) * pixelBytes,
                 dest.stride,
                 source.stride,
                 static_cast<std::size_t>(to.right - to.left) * pixelBytes,
                 to.bottom - to.top};
}

// Below this many bytes a copy stays on the calling thread, through the
// cache: it is not worth the engines' wake-up, and what it writes is likely
// to be read again soon. A larger one goes in bands of about kBandBytes, so
// that the engines that wake late still find bands to take.
constexpr std::size_t kBandedBytes = std::size_t{4} << 20;
constexpr std::size_t kBandBytes = std::size_t{1} << 20;
constexpr long long kMaxBandsPerThread = 4;

// Moves the rows of every move. A large copy has the rows of all moves
// taken together split into bands for the blit engines. The caller holds
// both buffers' locks.
void MoveRows(const std::vector<RowMove>& moves) {
  std::size_t bytes = 0;
  long long rows = 0;
  for (const RowMove& m : moves) {
    bytes += m.bytes * static_cast<std::size_t>(m.rows);
    rows += m.rows;
  }
  if (bytes < kBandedBytes) {
    for (const RowMove& m : moves)
      for (int i = 0; i < m.rows; ++i) std::memcpy(m.to + i * m.toStride, m.from + i * m.fromStride, m.bytes);
    return;
  }
  const long long bands = std::min<long long>({kMaxBandsPerThread * BandsAtOnce(),
                                               static_cast<long long>(bytes / kBandBytes), rows});
  // Band b moves the rows numbered rows * b / bands up to the next band's
  // first, counting through the moves in order.
  RunBands(static_cast<int>(bands), [&](int band) {
    const long long first = rows * band / bands, last = rows * (band + 1) / bands;
    long long at = 0;
    for (const RowMove& m : moves) {
      const long long begin = std::max(first, at), end = std::min(last, at + m.rows);
      for (long long r = begin; r < end; ++r) {
        const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(r - at);
        win32::StreamRow(m.to + i * m.toStride, m.from + i * m.fromStride, m.bytes);
      }
      at += m.rows;
    }
    win32::EndStreaming();
  });
}

}  // namespace

void CopyRows(win32::PixelBuffer& dest, const RECT& destRect, const win32::PixelBuffer& source,
              const RECT& sourceRect) {
  assert(destRect.left >= 0 && destRect.top >= 0 && destRect.right <= dest.width && destRect.bottom <= dest.height);
  assert(sourceRect.left >= 0 && sourceRect.top >= 0 && sourceRect.right <= source.width &&
         sourceRect.bottom <= source.height);
  if (&dest != &source) {
    std::scoped_lock lock(dest.mutex, source.mutex);
    MoveRows({MoveOf(dest, destRect, source, sourceRect.left, sourceRect.top)});
    return;
  }
  const std::size_t pixelBytes = static_cast<std::size_t>(dest.format.bitCount / 8);
  const std::size_t rowBytes = static_cast<std::size_t>(destRect.right - destRect.left) * pixelBytes;
  const int rows = destRect.bottom - destRect.top;
  auto moveRow = [&](int i) {
    std::memmove(dest.Row(destRect.top + i) + destRect.left * pixelBytes,
                 source.Row(sourceRect.top + i) + sourceRect.left * pixelBytes, rowBytes);
  };
  // Within one buffer a row moving down could overwrite a row still to be
  // read, unless the walk starts at the bottom; so the rows go in order, on
  // this thread.
  std::lock_guard lock(dest.mutex);
  if (destRect.top > sourceRect.top)
    for (int i = rows - 1; i >= 0; --i) moveRow(i);
  else
    for (int i = 0; i < rows; ++i) moveRow(i);
}

void CopyRowsClipped(win32::PixelBuffer& dest, const RECT& destRect, const win32::PixelBuffer& source,
                     const RECT& sourceRect, const std::vector<RECT>& clip) {
  assert(&dest != &source);
  std::vector<RowMove> moves;
  moves.reserve(clip.size());
  for (const RECT& part : clip) {
    assert(part.left >= destRect.left && part.top >= destRect.top && part.right <= destRect.right &&
           part.bottom <= destRect.bottom && part.right <= dest.width && part.bottom <= dest.height);
    if (part.left >= part.right || part.top >= part.bottom) continue;
    moves.push_back(MoveOf(dest, part, source, sourceRect.left + (part.left - destRect.left),
                           sourceRect.top + (part.top - destRect.top)));
  }
  std::scoped_lock lock(dest.mutex, source.mutex);
  MoveRows(moves);
}

}  // namespace ddraw::blit
