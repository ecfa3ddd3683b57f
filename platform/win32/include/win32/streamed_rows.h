// Copying rows of pixels past the cache, for large copies.
//
// A copy of many megabytes only pushes out of the cache what the cache
// holds, and whoever reads the destination next finds it in memory either
// way; so its rows are written with streaming stores, which do not read
// the destination into the cache first. The stores of one thread are
// ordered only by EndStreaming: a thread calls it after its last streamed
// row and before it tells anyone the rows are there.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace win32 {

// The size of a cache line, the unit streaming stores write whole.
inline constexpr std::uintptr_t kCacheLine = 64;

// The bytes from `to` to the start of the next cache line (0 on one).
inline std::size_t BytesBeforeLine(const void* to) {
  return (kCacheLine - (reinterpret_cast<std::uintptr_t>(to) & (kCacheLine - 1))) & (kCacheLine - 1);
}

// memcpy of one row, `to` written past the cache. The bytes before the
// first cache line that starts in the row go through the cache: a line
// written partly by ordinary and partly by streaming stores is read and
// written twice, which made an unaligned row cost two and a half times an
// aligned one. The source is asked for kPrefetchAhead bytes ahead (a
// prefetch past the end of the source does not fault): what a large copy
// reads mostly comes from memory, and without the prefetch the loads
// stalled the stores (a cold 1920 x 1080 copy took 630 us with it off and
// 410 us with it on).
inline void StreamRow(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
#if defined(__SSE2__)
  constexpr std::size_t kPrefetchAhead = 2048;
  const std::size_t head = std::min(BytesBeforeLine(to), bytes);
  std::memcpy(to, from, head);
  to += head;
  from += head;
  bytes -= head;
  for (; bytes >= 64; bytes -= 64, to += 64, from += 64) {
    _mm_prefetch(reinterpret_cast<const char*>(from) + kPrefetchAhead, _MM_HINT_T0);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 16), b);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 32), c);
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + 48), d);
  }
#endif
  std::memcpy(to, from, bytes);
}

// memcpy of one row, past the cache when `streamed`.
inline void CopyRow(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, bool streamed) {
  if (streamed) {
    StreamRow(to, from, bytes);
  } else {
    std::memcpy(to, from, bytes);
  }
}

// Orders the streamed stores of this thread before whatever it does next.
inline void EndStreaming() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace win32
