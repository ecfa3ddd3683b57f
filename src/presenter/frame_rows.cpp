// Frame rows written into the frame and onto the window at once.
#include "frame_rows.h"

#include <presenter/pixel_rows.h>
#include <win32/streamed_rows.h>

#include <algorithm>
#include <cassert>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace frame_rows {
namespace {

// Pixels before `window` reaches the start of a cache line: they are
// written through the cache, so that no line is written partly by ordinary
// and partly by streaming stores.
int PixelsToLine(const std::uint32_t* window, int count) {
  return std::min(static_cast<int>(win32::BytesBeforeLine(window) / sizeof(std::uint32_t)), count);
}

// Where the pixels of one stretch of a row come from: `a` ANDed with
// `maskA`, ORed with `b` ANDed with `maskB` when there is a `b`; or `fill`
// when there is no `a`.
struct Source {
  const std::uint32_t* a = nullptr;
  std::uint32_t maskA = 0;
  const std::uint32_t* b = nullptr;
  std::uint32_t maskB = 0;
  std::uint32_t fill = 0;
};

enum class From { kFill, kOne, kTwo };

template <From kFrom>
inline std::uint32_t PixelOf(const Source& s, int i) {
  if constexpr (kFrom == From::kFill) return s.fill;
  if constexpr (kFrom == From::kOne) return s.a[i] & s.maskA;
  return (s.a[i] & s.maskA) | (s.b[i] & s.maskB);
}

#if defined(__SSE2__)
template <From kFrom>
inline __m128i FourOf(const Source& s, int i, __m128i maskA, __m128i maskB, __m128i fill) {
  if constexpr (kFrom == From::kFill) return fill;
  __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.a + i)), maskA);
  if constexpr (kFrom == From::kTwo)
    v = _mm_or_si128(v, _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.b + i)), maskB));
  return v;
}

// Four window pixels, past the cache when `kStreamed`.
template <bool kStreamed>
inline void StoreFour(std::uint32_t* to, __m128i pixels) {
  if constexpr (kStreamed) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), pixels);
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), pixels);
  }
}
#endif

// `count` pixels of `s` into `frame`, and onto `window` unless it is null
// (past the cache when `kStreamed`).
template <From kFrom, bool kStreamed>
void WriteTo(const Source& s, std::uint32_t* frame, std::uint32_t* window, int count) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i maskA = _mm_set1_epi32(static_cast<int>(s.maskA));
  const __m128i maskB = _mm_set1_epi32(static_cast<int>(s.maskB));
  const __m128i fill = _mm_set1_epi32(static_cast<int>(s.fill));
  if (window != nullptr) {
    for (const int head = PixelsToLine(window, count); i < head; ++i) frame[i] = window[i] = PixelOf<kFrom>(s, i);
    // A cache line of the window a round.
    for (; i + 16 <= count; i += 16) {
      const __m128i p0 = FourOf<kFrom>(s, i, maskA, maskB, fill);
      const __m128i p1 = FourOf<kFrom>(s, i + 4, maskA, maskB, fill);
      const __m128i p2 = FourOf<kFrom>(s, i + 8, maskA, maskB, fill);
      const __m128i p3 = FourOf<kFrom>(s, i + 12, maskA, maskB, fill);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(frame + i), p0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(frame + i + 4), p1);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(frame + i + 8), p2);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(frame + i + 12), p3);
      StoreFour<kStreamed>(window + i, p0);
      StoreFour<kStreamed>(window + i + 4, p1);
      StoreFour<kStreamed>(window + i + 8, p2);
      StoreFour<kStreamed>(window + i + 12, p3);
    }
  } else {
    for (; i + 4 <= count; i += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(frame + i), FourOf<kFrom>(s, i, maskA, maskB, fill));
  }
#endif
  for (; i < count; ++i) {
    frame[i] = PixelOf<kFrom>(s, i);
    if (window != nullptr) window[i] = frame[i];
  }
}

template <From kFrom>
void Write(const Source& s, std::uint32_t* frame, std::uint32_t* window, bool streamed, int count) {
  if (streamed) {
    WriteTo<kFrom, true>(s, frame, window, count);
  } else {
    WriteTo<kFrom, false>(s, frame, window, count);
  }
}

// Pixels [x0, x1) of the row, which come from one place.
void WriteStretch(const RowPlan& plan, int x0, int x1, std::uint32_t* frame, std::uint32_t* window, bool streamed) {
  // The copies that write these pixels: the last one, or all of them when
  // they are ORed.
  const Piece* covering[RowPlan::kMaxCopies];
  int covers = 0;
  for (int c = 0; c < plan.copyCount; ++c) {
    const Piece& copy = plan.copies[c];
    if (copy.left > x0 || x1 > copy.right) continue;
    if (!plan.orOverlaps) covers = 0;
    covering[covers++] = &copy;
  }
  const int count = x1 - x0;
  Source s;
  s.fill = plan.fill;
  if (covers > 0) {
    s.a = covering[0]->pixels + (x0 - covering[0]->left);
    s.maskA = covering[0]->mask;
  }
  if (covers > 1) {
    s.b = covering[1]->pixels + (x0 - covering[1]->left);
    s.maskB = covering[1]->mask;
    Write<From::kTwo>(s, frame + x0, window, streamed, count);
  } else if (covers == 1) {
    Write<From::kOne>(s, frame + x0, window, streamed, count);
  } else if (std::none_of(plan.kept, plan.kept + plan.keptCount,
                          [&](const Span& k) { return k.left <= x0 && x1 <= k.right; })) {
    Write<From::kFill>(s, frame + x0, window, streamed, count);
  } else if (window != nullptr) {
    win32::CopyRow(reinterpret_cast<std::uint8_t*>(window), reinterpret_cast<const std::uint8_t*>(frame + x0),
                   static_cast<std::size_t>(count) * sizeof(std::uint32_t), streamed);
  }
}

}  // namespace

void RowPlan::AddCopy(int left, int right, const std::uint32_t* pixels, std::uint32_t mask) {
  assert(copyCount < kMaxCopies);
  if (right > left) copies[copyCount++] = Piece{left, right, pixels, mask};
}

void RowPlan::AddKept(int left, int right) {
  assert(keptCount < kMaxKept);
  if (right > left) kept[keptCount++] = Span{left, right};
}

void WriteRow(const RowPlan& plan, std::uint32_t* frame, int width, const WindowRow& window) {
  // The row splits where a piece or the window starts or ends; between two
  // neighbouring edges every pixel comes from the same place and goes to
  // the same places.
  int edges[4 + 2 * (RowPlan::kMaxCopies + RowPlan::kMaxKept)] = {0, width};
  int count = 2;
  auto addEdges = [&](int left, int right) {
    edges[count++] = std::clamp(left, 0, width);
    edges[count++] = std::clamp(right, 0, width);
  };
  for (int c = 0; c < plan.copyCount; ++c) addEdges(plan.copies[c].left, plan.copies[c].right);
  for (int k = 0; k < plan.keptCount; ++k) addEdges(plan.kept[k].left, plan.kept[k].right);
  const bool shown = window.pixels != nullptr && window.right > window.left;
  if (shown) addEdges(window.left, window.right);
  pixel_rows::SortEdges(edges, count);

  for (int e = 0; e + 1 < count; ++e) {
    const int x0 = edges[e], x1 = edges[e + 1];
    if (x0 >= x1) continue;
    const bool inWindow = shown && window.left <= x0 && x1 <= window.right;
    WriteStretch(plan, x0, x1, frame, inWindow ? window.pixels + (x0 - window.left) : nullptr, window.streamed);
  }
}

}  // namespace frame_rows
