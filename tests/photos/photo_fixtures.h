// Stereo photographs for the photo tests: the pair generator's rendered
// pair as pictures, their files in every format, and comparisons within
// JPEG's tolerance.
#pragma once

#include <photos/picture.h>
#include <photos/stereo_photo.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace photos_test {

// The generator's pair at `width` x `height`, rendered once per size.
const photos::StereoPhoto& RenderedPair(int width, int height);

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

// `left` and `right` side by side in one picture.
photos::Picture SideBySide(const photos::Picture& left, const photos::Picture& right);

// How far apart two pictures of one size are: the mean and the largest
// difference of a channel.
struct Difference {
  double mean = 0;
  int largest = 0;
};
Difference Compare(const photos::Picture& a, const photos::Picture& b);

// What a JPEG at quality 92 keeps of a rendered photograph.
inline constexpr double kJpegMeanTolerance = 2.5;
inline constexpr int kJpegQuality = 92;

}  // namespace photos_test
