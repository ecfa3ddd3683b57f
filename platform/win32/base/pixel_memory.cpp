// Pixel memory: large blocks on huge-page boundaries.
#include <win32/pixel_memory.h>

#include <sys/mman.h>

#include <cstdlib>

namespace win32 {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void* AllocatePixelMemory(std::size_t bytes) {
  void* block = nullptr;
  if (bytes >= kHugePageBlock) {
    const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    block = std::aligned_alloc(kHugePage, whole);
    // Only advice: without huge pages the block is ordinary memory.
    if (block != nullptr) (void)madvise(block, whole, MADV_HUGEPAGE);
  } else {
    block = std::malloc(bytes == 0 ? 1 : bytes);
  }
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void FreePixelMemory(void* block) { std::free(block); }

}  // namespace win32
