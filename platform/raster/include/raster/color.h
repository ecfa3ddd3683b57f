// Colours: packed 32-bit ARGB values (the vertex and texel format) and
// floating-point RGBA (the lighting format, 0 to 1 per channel, not clamped
// until a colour is packed).
#pragma once

#include <algorithm>
#include <cstdint>

namespace raster {

// 0xAARRGGBB.
using Argb = std::uint32_t;

constexpr Argb MakeArgb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr std::uint32_t AlphaOf(Argb c) { return c >> 24; }
constexpr std::uint32_t RedOf(Argb c) { return (c >> 16) & 0xFF; }
constexpr std::uint32_t GreenOf(Argb c) { return (c >> 8) & 0xFF; }
constexpr std::uint32_t BlueOf(Argb c) { return c & 0xFF; }

struct ColorF {
  float r = 0, g = 0, b = 0, a = 1;

  static ColorF FromArgb(Argb c) {
    return {RedOf(c) / 255.0f, GreenOf(c) / 255.0f, BlueOf(c) / 255.0f, AlphaOf(c) / 255.0f};
  }
  // Clamped to 0..1 and rounded to the nearest 8-bit step.
  Argb ToArgb() const {
    auto channel = [](float v) {
      return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return MakeArgb(channel(a), channel(r), channel(g), channel(b));
  }
  friend bool operator==(const ColorF&, const ColorF&) = default;
};

}  // namespace raster
