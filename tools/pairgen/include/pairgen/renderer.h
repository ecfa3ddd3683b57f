// Rendering one eye's image of the scene, and writing the pair.
//
// Each pixel averages a 3 x 3 grid of rays (so the checker squares and brick
// joints do not shimmer); a ray takes the colour of the surface it meets lit
// by the sun (with shadows), the sky and a highlight on shiny objects, fading
// into the haze with distance. Besides colour, the image keeps which object
// and at what distance the pixel centre's ray met, which is what a test of
// the pair's parallax needs.
#pragma once

#include <win32/pixel_buffer.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pairgen/scene.h"
#include "pairgen/stereo_camera.h"

namespace pairgen {

struct EyeImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top-down
  std::vector<int> objects;           // object index at each pixel centre, -1 for the sky
  std::vector<float> distances;       // from the eye, infinity for the sky

  std::uint32_t PixelAt(int x, int y) const { return pixels[Index(x, y)]; }
  int ObjectAt(int x, int y) const { return objects[Index(x, y)]; }
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
};

EyeImage RenderEye(const Scene& scene, const StereoRig& rig, Eye eye, int width, int height);

// A 24-bit buffer of the image, as the BMP codec writes it.
win32::PixelBufferPtr ToPixelBuffer(const EyeImage& image);

// Renders both eyes and writes "left.bmp" and "right.bmp" into `folder`
// (which must exist). False, with a sentence in `error`, when a file cannot
// be written; a file that was there before is then left as it was.
bool WriteStereoPair(const std::filesystem::path& folder, const Scene& scene, const StereoRig& rig, int width,
                     int height, std::string* error);

}  // namespace pairgen
