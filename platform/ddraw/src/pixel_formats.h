// Between DirectDraw's pixel formats and the pixel buffers that hold the
// memory.
#pragma once

#include <ddraw/ddraw_records.h>
#include <win32/pixel_buffer.h>

#include <cstdint>
#include <optional>

namespace ddraw {

// A pixel format a surface can have, with the buffer layout that stores it.
struct SurfaceFormat {
  DDPIXELFORMAT described{};       // as GetPixelFormat reports it
  win32::PixelFormat stored;       // the buffer's layout
  bool isZBuffer = false;
};

// The format `pf` asks for, or nothing when surfaces cannot have it. For
// z-buffers `zBuffer` must be true (and the format must say DDPF_ZBUFFER).
// A 24-bit depth is stored in 32 bits per pixel, the low 24 holding it.
std::optional<SurfaceFormat> FormatFromDescription(const DDPIXELFORMAT& pf, bool zBuffer);

// The format of a buffer (the screen's, or a surface made without one).
SurfaceFormat FormatOfBuffer(const win32::PixelFormat& stored);

// A z-buffer format of 16, 24 or 32 bits.
std::optional<SurfaceFormat> ZBufferFormat(int bitDepth);

// All bits of a pixel of `bitCount` bits (keys and fills are cut to them).
std::uint32_t PixelMask(int bitCount);

}  // namespace ddraw
