// MPO files: the multi-picture JPEG files that stereo cameras write, several
// JPEG pictures one after another, the first carrying an index of them (an
// APP2 "MPF" segment with a TIFF-style table of sizes and offsets).
//
// Splitting never trusts a size or offset it has not checked against the
// bytes it has: with an index that holds together, the pictures are where
// it says; without one (or with one that points outside the file or at
// something that is not a JPEG picture), they are found by walking the
// first picture's markers to its end and taking the next picture that
// starts after it. Only the first two pictures are looked for.
//
// Pure functions on bytes the caller owns; any thread may call them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace photos {

struct PicturePair {
  std::span<const std::uint8_t> first;
  std::span<const std::uint8_t> second;
};

// The first two JPEG pictures of `bytes`, each a sub-span of it, or nothing
// with the reason in `problem` ("it holds one picture", ...).
std::optional<PicturePair> SplitMultiPicture(std::span<const std::uint8_t> bytes, std::string* problem);

// Where the JPEG picture that starts at `start` ends (one past its
// end-of-image marker), found by walking its markers; nothing when it does
// not end inside `bytes`.
std::optional<std::size_t> EndOfJpeg(std::span<const std::uint8_t> bytes, std::size_t start);

// An MPO file of two JPEG files (each a whole file, as EncodeJpeg gives
// them): the first with an index of both inserted after its start marker,
// then the second.
std::vector<std::uint8_t> JoinMultiPicture(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second);

}  // namespace photos
