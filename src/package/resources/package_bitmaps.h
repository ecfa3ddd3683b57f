// The package's bitmap resources as .bmp files, generated at build time by
// make_package_bitmaps.
#pragma once

#include <cstdint>
#include <span>

namespace duopanel {

struct PackageBitmap {
  const char* name;
  std::span<const std::uint8_t> bmpFile;
};

std::span<const PackageBitmap> PackageBitmaps();

}  // namespace duopanel
