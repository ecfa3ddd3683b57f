// Per-format pixel access for the span loops.
//
// Each ColorFormat has a traits struct with the same static members, so that
// a span loop written once as a template is compiled into a tight loop per
// format with no branch on the format inside it:
//   kBytes                    bytes per pixel
//   Load(p, palette)          the pixel at p as 0xAARRGGBB (alpha 255 where
//                             the format has none)
//   Store(p, c, palette)      c rounded to the nearest value of the format
//   StoreDithered(p, c, d, palette)
//                             c with an ordered-dither threshold d (0..15,
//                             from a 4x4 Bayer matrix) before truncation;
//                             formats of 8 bits per channel ignore d
#pragma once

#include "isa.h"

#include <raster/color.h>
#include <raster/palette.h>
#include <raster/target.h>

#include <cstdint>
#include <cstring>

namespace raster::detail {
inline namespace RASTER_ISA {

// c (0..255) in `bits` bits, rounded.
constexpr std::uint32_t Narrow(std::uint32_t c, int bits) {
  const std::uint32_t max = (1u << bits) - 1;
  return (c * max + 127) / 255;
}

// c (0..255) in `bits` bits, floor(c * max / 255 + d / 16): a threshold d
// spread evenly over 0..15 dithers between the two nearest steps.
constexpr std::uint32_t NarrowDithered(std::uint32_t c, int bits, std::uint32_t d) {
  const std::uint32_t max = (1u << bits) - 1;
  return (c * max * 16 + d * 255) / (255 * 16);
}

// v (bits wide) in 8 bits, repeating its high bits into the low ones.
constexpr std::uint32_t Widen(std::uint32_t v, int bits) {
  return (v << (8 - bits)) | (v >> (2 * bits - 8));
}

inline std::uint16_t Load16(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store16(std::uint8_t* p, std::uint16_t v) { std::memcpy(p, &v, 2); }
inline std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

template <ColorFormat F>
struct FormatTraits;

// 16-bit formats with 5 bits of red and blue; G is the green width and
// AlphaBit says whether the top bit is alpha (set when alpha >= 128).
template <int G, bool AlphaBit>
struct Packed16 {
  static constexpr int kBytes = 2;
  static constexpr int kRedShift = 5 + G;
  static std::uint16_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    std::uint32_t v = (r << kRedShift) | (g << 5) | b;
    if (AlphaBit && a >= 128) v |= 0x8000;
    return static_cast<std::uint16_t>(v);
  }
  static Argb Load(const std::uint8_t* p, const NearestColorTable*) {
    const std::uint32_t v = Load16(p);
    const std::uint32_t a = AlphaBit ? ((v & 0x8000) ? 255 : 0) : 255;
    return MakeArgb(a, Widen((v >> kRedShift) & 31, 5), Widen((v >> 5) & ((1u << G) - 1), G),
                    Widen(v & 31, 5));
  }
  static void Store(std::uint8_t* p, Argb c, const NearestColorTable*) {
    Store16(p, Pack(Narrow(RedOf(c), 5), Narrow(GreenOf(c), G), Narrow(BlueOf(c), 5), AlphaOf(c)));
  }
  static void StoreDithered(std::uint8_t* p, Argb c, std::uint32_t d, const NearestColorTable*) {
    Store16(p, Pack(NarrowDithered(RedOf(c), 5, d), NarrowDithered(GreenOf(c), G, d),
                    NarrowDithered(BlueOf(c), 5, d), AlphaOf(c)));
  }
};

template <>
struct FormatTraits<ColorFormat::Rgb555> : Packed16<5, false> {};
template <>
struct FormatTraits<ColorFormat::Argb1555> : Packed16<5, true> {};
template <>
struct FormatTraits<ColorFormat::Rgb565> : Packed16<6, false> {};

template <>
struct FormatTraits<ColorFormat::Rgb888> {
  static constexpr int kBytes = 3;
  static Argb Load(const std::uint8_t* p, const NearestColorTable*) {
    return MakeArgb(255, p[2], p[1], p[0]);
  }
  static void Store(std::uint8_t* p, Argb c, const NearestColorTable*) {
    p[0] = static_cast<std::uint8_t>(BlueOf(c));
    p[1] = static_cast<std::uint8_t>(GreenOf(c));
    p[2] = static_cast<std::uint8_t>(RedOf(c));
  }
  static void StoreDithered(std::uint8_t* p, Argb c, std::uint32_t, const NearestColorTable* t) {
    Store(p, c, t);
  }
};

template <>
struct FormatTraits<ColorFormat::Xrgb8888> {
  static constexpr int kBytes = 4;
  static Argb Load(const std::uint8_t* p, const NearestColorTable*) {
    return Load32(p) | 0xFF000000u;
  }
  static void Store(std::uint8_t* p, Argb c, const NearestColorTable*) {
    Store32(p, c & 0x00FFFFFFu);
  }
  static void StoreDithered(std::uint8_t* p, Argb c, std::uint32_t, const NearestColorTable* t) {
    Store(p, c, t);
  }
};

template <>
struct FormatTraits<ColorFormat::Argb8888> {
  static constexpr int kBytes = 4;
  static Argb Load(const std::uint8_t* p, const NearestColorTable*) { return Load32(p); }
  static void Store(std::uint8_t* p, Argb c, const NearestColorTable*) { Store32(p, c); }
  static void StoreDithered(std::uint8_t* p, Argb c, std::uint32_t, const NearestColorTable*) {
    Store32(p, c);
  }
};

template <>
struct FormatTraits<ColorFormat::Xbgr8888> {
  static constexpr int kBytes = 4;
  static Argb Load(const std::uint8_t* p, const NearestColorTable*) {
    const std::uint32_t v = Load32(p);
    return MakeArgb(255, v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
  }
  static void Store(std::uint8_t* p, Argb c, const NearestColorTable*) {
    Store32(p, (BlueOf(c) << 16) | (GreenOf(c) << 8) | RedOf(c));
  }
  static void StoreDithered(std::uint8_t* p, Argb c, std::uint32_t, const NearestColorTable* t) {
    Store(p, c, t);
  }
};

template <>
struct FormatTraits<ColorFormat::Palette8> {
  static constexpr int kBytes = 1;
  static Argb Load(const std::uint8_t* p, const NearestColorTable* t) { return t->ColorOf(*p); }
  static void Store(std::uint8_t* p, Argb c, const NearestColorTable* t) {
    *p = t->IndexFor555((Narrow(RedOf(c), 5) << 10) | (Narrow(GreenOf(c), 5) << 5) |
                        Narrow(BlueOf(c), 5));
  }
  static void StoreDithered(std::uint8_t* p, Argb c, std::uint32_t d, const NearestColorTable* t) {
    *p = t->IndexFor555((NarrowDithered(RedOf(c), 5, d) << 10) |
                        (NarrowDithered(GreenOf(c), 5, d) << 5) | NarrowDithered(BlueOf(c), 5, d));
  }
};

// Depth access: the value range and how a word is read and written.
template <DepthFormat F>
struct DepthTraits;

template <>
struct DepthTraits<DepthFormat::Depth16> {
  static constexpr int kBytes = 2;
  static constexpr double kScale = 65535.0;
  static std::uint32_t Load(const std::uint8_t* p) { return Load16(p); }
  static void Store(std::uint8_t* p, std::uint32_t v) { Store16(p, static_cast<std::uint16_t>(v)); }
};

template <>
struct DepthTraits<DepthFormat::Depth24> {
  static constexpr int kBytes = 4;
  static constexpr double kScale = 16777215.0;
  static std::uint32_t Load(const std::uint8_t* p) { return Load32(p) & 0x00FFFFFFu; }
  static void Store(std::uint8_t* p, std::uint32_t v) {
    Store32(p, (Load32(p) & 0xFF000000u) | v);
  }
};

template <>
struct DepthTraits<DepthFormat::Depth32> {
  static constexpr int kBytes = 4;
  static constexpr double kScale = 4294967295.0;
  static std::uint32_t Load(const std::uint8_t* p) { return Load32(p); }
  static void Store(std::uint8_t* p, std::uint32_t v) { Store32(p, v); }
};

// z (nominally 0..1; anything else, NaN included, is clamped) as a depth
// word, rounded to nearest. 16 and 24 bits stay in float, which keeps the
// depth loops vectorisable: just under a half is added, because in
// [2^23, 2^24) the product is already whole and adding 0.5 would round up
// to the next integer (past 0xFFFFFF for z = 1). 32 bits need double.
template <DepthFormat F>
inline std::uint32_t ToDepth(float z) {
  z = z > 0.0f ? z : 0.0f;
  z = z < 1.0f ? z : 1.0f;
  if constexpr (F == DepthFormat::Depth32) {
    return static_cast<std::uint32_t>(
        static_cast<std::int64_t>(static_cast<double>(z) * DepthTraits<F>::kScale + 0.5));
  } else {
    return static_cast<std::uint32_t>(
        static_cast<std::int32_t>(z * static_cast<float>(DepthTraits<F>::kScale) + 0.49999997f));
  }
}

// Calls fn.template operator()<F>() for the runtime format f.
template <typename Fn>
decltype(auto) WithColorFormat(ColorFormat f, Fn&& fn) {
  switch (f) {
    case ColorFormat::Rgb555: return fn.template operator()<ColorFormat::Rgb555>();
    case ColorFormat::Argb1555: return fn.template operator()<ColorFormat::Argb1555>();
    case ColorFormat::Rgb565: return fn.template operator()<ColorFormat::Rgb565>();
    case ColorFormat::Rgb888: return fn.template operator()<ColorFormat::Rgb888>();
    case ColorFormat::Argb8888: return fn.template operator()<ColorFormat::Argb8888>();
    case ColorFormat::Xbgr8888: return fn.template operator()<ColorFormat::Xbgr8888>();
    case ColorFormat::Palette8: return fn.template operator()<ColorFormat::Palette8>();
    case ColorFormat::Xrgb8888:
    case ColorFormat::Unsupported: break;
  }
  return fn.template operator()<ColorFormat::Xrgb8888>();
}

template <typename Fn>
decltype(auto) WithDepthFormat(DepthFormat f, Fn&& fn) {
  switch (f) {
    case DepthFormat::Depth16: return fn.template operator()<DepthFormat::Depth16>();
    case DepthFormat::Depth24: return fn.template operator()<DepthFormat::Depth24>();
    case DepthFormat::Depth32: break;
  }
  return fn.template operator()<DepthFormat::Depth32>();
}

}  // namespace RASTER_ISA
}  // namespace raster::detail
