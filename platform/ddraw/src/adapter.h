// The video memory budget: reservations that surfaces make and give back.
#pragma once

#include <cstdint>

namespace ddraw {

class VideoMemory {
 public:
  // Takes `bytes` of the budget; false, taking nothing, when they don't fit.
  static bool Reserve(std::uint64_t bytes);
  static void Give(std::uint64_t bytes);
  // What surfaces can have at all: the budget less the screen's pixels.
  static std::uint64_t Total();
  static std::uint64_t Free();
};

// Whether the adapter shows overlays.
bool OverlaysSupported();

}  // namespace ddraw
