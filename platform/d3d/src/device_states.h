// The render and light states of a device, with their defaults, and what
// they mean for the rasteriser.
//
// Every state a caller may set is kept and read back. These take effect:
// texture handle, texture address (u and v apart), z enable, write and
// function, fill, shade and cull modes, the magnification and
// minification filters (the latter also choosing the mip filter), texture
// map blend, alpha
// blend enable with the source and destination factors, dither, specular,
// colour key enable, fog enable, colour, table mode, start, end and
// density; and the light states material, ambient and vertex fog. The rest
// (antialiasing, stipples, alpha test, stencil, wrapping, line patterns,
// z bias, ...) are kept without effect: the device's caps do not claim them.
// Texture perspective is kept too; texture coordinates are always
// interpolated perspective-correctly.
#pragma once

#include <d3d/d3d_states.h>
#include <raster/fog.h>
#include <raster/render_state.h>

#include <array>

namespace d3d {

class DeviceStates {
 public:
  // z-buffering starts on when the device has a z-buffer.
  explicit DeviceStates(bool hasZBuffer);

  // Whether the value is one the state takes; false leaves it unchanged.
  bool SetRender(DWORD state, DWORD value);
  bool GetRender(DWORD state, DWORD* value) const;
  bool SetLight(DWORD state, DWORD value);
  bool GetLight(DWORD state, DWORD* value) const;

  DWORD Render(D3DRENDERSTATETYPE state) const { return render_[state]; }
  DWORD Light(D3DLIGHTSTATETYPE state) const { return light_[state]; }

  // The pipeline states; `lit` says whether vertices are lit from normals.
  raster::RenderStates ToRaster(bool depthTarget, bool lit) const;
  raster::Fog Fog() const;
  raster::ColorF Ambient() const;

 private:
  static constexpr std::size_t kRenderStates = 136;  // 1 .. 135
  static constexpr std::size_t kLightStates = 9;     // 1 .. 8

  std::array<DWORD, kRenderStates> render_{};
  std::array<DWORD, kLightStates> light_{};
};

// The rasteriser's blending for a pair of blend factors: alpha blending for
// (source alpha, inverse source alpha) and BOTHSRCALPHA, additive for
// (one, one), opaque for (one, zero). Other pairs take the nearest of the
// three by their destination factor.
raster::BlendMode BlendFor(DWORD source, DWORD destination);

}  // namespace d3d
