// PNG pictures on libpng's simplified reader, from memory.
//
// Any PNG colour type and depth is read as 8-bit RGB; transparency is
// dropped (a pixel keeps the colour it is stored with). Pictures larger
// than kMaxSide or kMaxPixels are refused before their pixels are read.
// Callable from any thread; each call has its own reader.
#pragma once

#include "picture.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace photos {

// The picture in `bytes`, or nothing with the reason in `problem`.
std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes, std::string* problem);

bool LooksLikePng(std::span<const std::uint8_t> bytes);

}  // namespace photos
