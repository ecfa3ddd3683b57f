// The memory behind pixel buffers.
//
// A composition pass reads and writes several frames of megabytes row by
// row; with 4 KiB pages each row of a full-HD frame lies on two or three
// pages of its own, and the pass spends a good part of its time on address
// translation misses. So a large block is placed on a 2 MiB boundary, its
// size rounded up to whole 2 MiB, and offered to the kernel for huge pages
// (which it may decline: the memory works the same either way). Small
// blocks come from malloc as usual.
#pragma once

#include <cstddef>
#include <new>

namespace win32 {

// Blocks of at least this size are laid out for huge pages.
inline constexpr std::size_t kHugePageBlock = std::size_t{4} << 20;

void* AllocatePixelMemory(std::size_t bytes);
void FreePixelMemory(void* block);

// A standard allocator over AllocatePixelMemory, for std::vector.
template <class T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocatePixelMemory(n * sizeof(T))); }
  void deallocate(T* p, std::size_t) { FreePixelMemory(p); }
  template <class U>
  friend bool operator==(const PixelAllocator&, const PixelAllocator<U>&) {
    return true;
  }
};

}  // namespace win32
