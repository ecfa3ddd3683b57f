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
#endif

namespace win32 {

// memcpy of one row, `to` written past the cache. The bytes before the
// first cache line that starts in the row go through the cache: a line
// written partly by ordinary and partly by streaming stores is read and
// written twice, which made an unaligned row cost two and a half times an
// aligned one.
inline void StreamRow(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
#if defined(__SSE2__)
  constexpr std::uintptr_t kLine = 64;
  std::size_t head = (kLine - (reinterpret_cast<std::uintptr_t>(to) & (kLine - 1))) & (kLine - 1);
  head = std::min(head, bytes);
  std::memcpy(to, from, head);
  to += head;
  from += head;
  bytes -= head;
  for (; bytes >= 64; bytes -= 64, to += 64, from += 64) {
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

// Orders the streamed stores of this thread before whatever it does next.
inline void EndStreaming() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace win32
