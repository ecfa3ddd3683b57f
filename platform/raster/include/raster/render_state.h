// The render states: how primitives become pixels.
#pragma once

#include <raster/color.h>

namespace raster {

enum class FillMode { Point, Wireframe, Solid };
enum class ShadeMode { Flat, Gouraud };  // flat takes the first vertex's colours

// Which faces are dropped, by their winding as seen on the target (y down).
enum class CullMode { None, Clockwise, CounterClockwise };

// How a fragment's depth compares with the stored one for it to pass.
enum class CompareFunc { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

enum class BlendMode {
  Opaque,    // source replaces destination
  Alpha,     // src * srcAlpha + dst * (1 - srcAlpha)
  Additive,  // src + dst, saturated
};

// Texel filters. Magnification applies where a pixel covers at most one
// texel, minification where it covers more; the mip filter, which picks and
// blends levels, only ever applies when minifying.
enum class TextureFilter { Nearest, Linear };
enum class MipFilter { None, Nearest, Linear };  // None samples only the top level
enum class TextureAddress { Wrap, Mirror, Clamp };  // for u and v separately

// How the texel and the interpolated colour make the fragment colour.
enum class TextureBlend {
  Modulate,  // colour * texel, alpha * texel alpha
  Decal,     // texel, texel alpha
  Add,       // colour + texel (saturated), alpha * texel alpha
};

struct RenderStates {
  FillMode fill = FillMode::Solid;
  ShadeMode shade = ShadeMode::Gouraud;
  CullMode cull = CullMode::CounterClockwise;
  bool depthTest = true;
  bool depthWrite = true;
  CompareFunc depthFunc = CompareFunc::LessEqual;
  BlendMode blend = BlendMode::Opaque;
  bool lighting = true;   // for Vertex input; without it vertices are opaque white
  bool specular = false;  // specular highlights computed and added
  bool dither = false;    // ordered dither on 16-bit and 8-bit targets
  bool colorKey = true;   // honour the bound texture's colour key, if it has one
  TextureFilter magFilter = TextureFilter::Nearest;
  TextureFilter minFilter = TextureFilter::Nearest;
  MipFilter mipFilter = MipFilter::None;
  TextureAddress addressU = TextureAddress::Wrap;
  TextureAddress addressV = TextureAddress::Wrap;
  TextureBlend textureBlend = TextureBlend::Modulate;
};

// The rectangle of the target that clip space maps to, and the depth range.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  float minZ = 0, maxZ = 1;
};

}  // namespace raster
