// JPEG pictures on libjpeg-turbo: decoding from memory and encoding to it.
//
// Decoding refuses what a photograph viewer should not show as if it were
// whole: data libjpeg has to make up (a file cut short, corrupt entropy
// data), colour spaces without an RGB meaning (CMYK), and pictures larger
// than kMaxSide or kMaxPixels, which are refused before any pixel memory is
// taken. Callable from any thread; each call has its own decoder.
#pragma once

#include "picture.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace photos {

// The picture in `bytes`, or nothing with the reason (one sentence, no
// file name) in `problem`.
std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* problem);

// A baseline JPEG file of `picture` at `quality` (1..100), 4:4:4 so that
// the colour of single pixels survives as well as the quality allows.
std::vector<std::uint8_t> EncodeJpeg(const Picture& picture, int quality);

// Whether `bytes` start as a JPEG file does (a start-of-image marker).
bool LooksLikeJpeg(std::span<const std::uint8_t> bytes);

}  // namespace photos
