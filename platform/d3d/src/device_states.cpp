/*
 * Keeps a device's render and light states as raw DWORDs and translates them into the rasteriser's
 * terms. The setters check the state number, and the value where a rule exists, before storing it;
 * the getters return the raw value. ToRaster, Fog and Ambient read the stored values when called,
 * so they reflect the latest settings. Values the rasteriser has no match for are folded to a
 * close one during translation, not when they are set.
 */
#include "device_states.h"

#include <d3d/d3d_records.h>

#include <bit>

namespace d3d {
namespace {

// Float states share the DWORD arrays with the others, so they are stored bit for bit: 1.0f is
// kept as 0x3F800000, not as 1.
DWORD FloatBits(float value) { return std::bit_cast<DWORD>(value); }
float FloatOf(DWORD bits) { return std::bit_cast<float>(bits); }

// Refuses 0, 42, 61 to 63, 96 to 127 and everything above 135. It also guards the array index,
// since render_ ends at 135; widening the range means growing kRenderStates.
bool IsRenderState(DWORD state) {
  return (state >= 1 && state <= 60 && state != 42) || (state >= 64 && state <= 95) ||
         (state >= 128 && state <= 135);
}

bool InRange(DWORD value, DWORD low, DWORD high) { return value >= low && value <= high; }

// Whether `value` is one the state takes (states without a list of values
// take any).
bool ValueFits(DWORD state, DWORD value) {
  // Each range runs from the first to the last constant of its list and relies on those constants
  // being consecutive.
  switch (state) {
    case D3DRENDERSTATE_ZENABLE: return InRange(value, D3DZB_FALSE, D3DZB_USEW);
    case D3DRENDERSTATE_FILLMODE: return InRange(value, D3DFILL_POINT, D3DFILL_SOLID);
    // Phong is accepted and read back, though ToRaster shades it as Gouraud.
    case D3DRENDERSTATE_SHADEMODE: return InRange(value, D3DSHADE_FLAT, D3DSHADE_PHONG);
    case D3DRENDERSTATE_CULLMODE: return InRange(value, D3DCULL_NONE, D3DCULL_CCW);
    case D3DRENDERSTATE_ZFUNC:
    case D3DRENDERSTATE_ALPHAFUNC: return InRange(value, D3DCMP_NEVER, D3DCMP_ALWAYS);
    // Magnification takes only the two plain filters, as the mip filters have a meaning for
    // minification alone.
    case D3DRENDERSTATE_TEXTUREMAG: return InRange(value, D3DFILTER_NEAREST, D3DFILTER_LINEAR);
    case D3DRENDERSTATE_TEXTUREMIN: return InRange(value, D3DFILTER_NEAREST, D3DFILTER_LINEARMIPLINEAR);
    case D3DRENDERSTATE_SRCBLEND:
    case D3DRENDERSTATE_DESTBLEND: return InRange(value, D3DBLEND_ZERO, D3DBLEND_BOTHINVSRCALPHA);
    case D3DRENDERSTATE_TEXTUREMAPBLEND: return InRange(value, D3DTBLEND_DECAL, D3DTBLEND_ADD);
    case D3DRENDERSTATE_TEXTUREADDRESS:
    case D3DRENDERSTATE_TEXTUREADDRESSU:
    case D3DRENDERSTATE_TEXTUREADDRESSV: return InRange(value, D3DTADDRESS_WRAP, D3DTADDRESS_BORDER);
    case D3DRENDERSTATE_FOGTABLEMODE: return InRange(value, D3DFOG_NONE, D3DFOG_LINEAR);
    // Colours, handles, floats and on/off switches are stored as given.
    default: return true;
  }
}

raster::CompareFunc CompareFor(DWORD func) {
  switch (func) {
    case D3DCMP_NEVER: return raster::CompareFunc::Never;
    case D3DCMP_LESS: return raster::CompareFunc::Less;
    case D3DCMP_EQUAL: return raster::CompareFunc::Equal;
    case D3DCMP_GREATER: return raster::CompareFunc::Greater;
    case D3DCMP_NOTEQUAL: return raster::CompareFunc::NotEqual;
    case D3DCMP_GREATEREQUAL: return raster::CompareFunc::GreaterEqual;
    case D3DCMP_ALWAYS: return raster::CompareFunc::Always;
    // Covers D3DCMP_LESSEQUAL, which is also the starting z function.
    default: return raster::CompareFunc::LessEqual;
  }
}

raster::TextureAddress AddressFor(DWORD mode) {
  switch (mode) {
    case D3DTADDRESS_MIRROR: return raster::TextureAddress::Mirror;
    // Border is taken but not offered: it clamps.
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_BORDER: return raster::TextureAddress::Clamp;
    default: return raster::TextureAddress::Wrap;
  }
}

// The filter within a level that a D3DFILTER_* value names.
raster::TextureFilter TexelFilterFor(DWORD filter) {
  // The end of the name gives the filter within a level, and a LINEARMIP prefix asks for blending
  // between levels. So D3DFILTER_LINEARMIPNEAREST is Nearest here but Linear in MipFilterFor, and
  // D3DFILTER_MIPLINEAR is the reverse.
  switch (filter) {
    case D3DFILTER_LINEAR:
    case D3DFILTER_MIPLINEAR:
    case D3DFILTER_LINEARMIPLINEAR: return raster::TextureFilter::Linear;
    default: return raster::TextureFilter::Nearest;
  }
}

// The filter between mip levels that a D3DFILTER_* value names.
raster::MipFilter MipFilterFor(DWORD filter) {
  switch (filter) {
    case D3DFILTER_MIPNEAREST:
    case D3DFILTER_MIPLINEAR: return raster::MipFilter::Nearest;
    case D3DFILTER_LINEARMIPNEAREST:
    case D3DFILTER_LINEARMIPLINEAR: return raster::MipFilter::Linear;
    // The plain nearest and linear filters use no mip levels.
    default: return raster::MipFilter::None;
  }
}

raster::TextureBlend TextureBlendFor(DWORD blend) {
  switch (blend) {
    case D3DTBLEND_DECAL:
    case D3DTBLEND_DECALALPHA:
    case D3DTBLEND_DECALMASK:
    case D3DTBLEND_COPY: return raster::TextureBlend::Decal;
    case D3DTBLEND_ADD: return raster::TextureBlend::Add;
    // Every blend not named above, the modulate variants among them, ends up as plain modulation.
    default: return raster::TextureBlend::Modulate;
  }
}

raster::FogMode FogModeFor(DWORD mode) {
  switch (mode) {
    case D3DFOG_EXP: return raster::FogMode::Exponential;
    case D3DFOG_EXP2: return raster::FogMode::Exponential2;
    case D3DFOG_LINEAR: return raster::FogMode::Linear;
    default: return raster::FogMode::None;
  }
}

}  // namespace

raster::BlendMode BlendFor(DWORD source, DWORD destination) {
  // Must come first, because this source factor overrides the destination. With the destination
  // left at its default of zero, the test further down would make the draw opaque.
  if (source == D3DBLEND_BOTHSRCALPHA) return raster::BlendMode::Alpha;
  // From here on the destination alone decides: (source alpha, one) is additive, and (source
  // alpha, inverse source alpha) falls through to alpha.
  if (destination == D3DBLEND_ONE) return raster::BlendMode::Additive;
  if (destination == D3DBLEND_ZERO) return raster::BlendMode::Opaque;
  return raster::BlendMode::Alpha;
}

// Sets only the defaults that are not zero, or that are worth spelling out. The arrays start
// zeroed, so alpha blending, fog, dither and colour key begin switched off and the texture and
// material handles begin at 0.
DeviceStates::DeviceStates(bool hasZBuffer) {
  render_[D3DRENDERSTATE_TEXTUREADDRESS] = D3DTADDRESS_WRAP;
  render_[D3DRENDERSTATE_TEXTUREADDRESSU] = D3DTADDRESS_WRAP;
  render_[D3DRENDERSTATE_TEXTUREADDRESSV] = D3DTADDRESS_WRAP;
  render_[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = TRUE;
  render_[D3DRENDERSTATE_ZENABLE] = hasZBuffer ? D3DZB_TRUE : D3DZB_FALSE;
  render_[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
  render_[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
  render_[D3DRENDERSTATE_PLANEMASK] = 0xFFFFFFFF;
  render_[D3DRENDERSTATE_ZWRITEENABLE] = TRUE;
  render_[D3DRENDERSTATE_LASTPIXEL] = TRUE;
  render_[D3DRENDERSTATE_TEXTUREMAG] = D3DFILTER_NEAREST;
  render_[D3DRENDERSTATE_TEXTUREMIN] = D3DFILTER_NEAREST;
  render_[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  render_[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  render_[D3DRENDERSTATE_TEXTUREMAPBLEND] = D3DTBLEND_MODULATE;
  render_[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  render_[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
  render_[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
  render_[D3DRENDERSTATE_SPECULARENABLE] = TRUE;
  render_[D3DRENDERSTATE_SUBPIXEL] = TRUE;
  render_[D3DRENDERSTATE_FOGTABLEMODE] = D3DFOG_NONE;
  // Goes through FloatBits like the other fog distances, because Fog reads these states back as
  // floats.
  render_[D3DRENDERSTATE_FOGTABLESTART] = FloatBits(0.0f);
  render_[D3DRENDERSTATE_FOGTABLEEND] = FloatBits(1.0f);
  render_[D3DRENDERSTATE_FOGTABLEDENSITY] = FloatBits(1.0f);
  render_[D3DRENDERSTATE_STENCILFUNC] = D3DCMP_ALWAYS;
  render_[D3DRENDERSTATE_STENCILMASK] = 0xFFFFFFFF;
  render_[D3DRENDERSTATE_STENCILWRITEMASK] = 0xFFFFFFFF;

  light_[D3DLIGHTSTATE_COLORMODEL] = D3DCOLOR_RGB;
  light_[D3DLIGHTSTATE_FOGMODE] = D3DFOG_NONE;
  light_[D3DLIGHTSTATE_FOGSTART] = FloatBits(0.0f);
  light_[D3DLIGHTSTATE_FOGEND] = FloatBits(1.0f);
  light_[D3DLIGHTSTATE_FOGDENSITY] = FloatBits(1.0f);
  light_[D3DLIGHTSTATE_COLORVERTEX] = TRUE;
}

bool DeviceStates::SetRender(DWORD state, DWORD value) {
  // The number is checked before the value, and both before the store, so a refused call leaves
  // the states as they were.
  if (!IsRenderState(state) || !ValueFits(state, value)) return false;
  render_[state] = value;
  // The combined state writes both axes, and ToRaster reads only those two. Setting wrap here and
  // then clamp on U leaves U clamped and V wrapped, while the combined state still reads back as
  // wrap.
  if (state == D3DRENDERSTATE_TEXTUREADDRESS) {
    render_[D3DRENDERSTATE_TEXTUREADDRESSU] = value;
    render_[D3DRENDERSTATE_TEXTUREADDRESSV] = value;
  }
  return true;
}

bool DeviceStates::GetRender(DWORD state, DWORD* value) const {
  // On false `*value` is left untouched, so the caller must not read it.
  if (!IsRenderState(state)) return false;
  *value = render_[state];
  return true;
}

bool DeviceStates::SetLight(DWORD state, DWORD value) {
  // The bound keeps the index inside light_, whose slot 0 is never used.
  if (state < 1 || state >= kLightStates) return false;
  if (state == D3DLIGHTSTATE_COLORMODEL && value != D3DCOLOR_RGB) return false;  // the RGB model only
  // D3DFOG_NONE is 0 and the value is unsigned, so the upper bound is enough.
  if (state == D3DLIGHTSTATE_FOGMODE && value > D3DFOG_LINEAR) return false;
  light_[state] = value;
  return true;
}

bool DeviceStates::GetLight(DWORD state, DWORD* value) const {
  if (state < 1 || state >= kLightStates) return false;
  *value = light_[state];
  return true;
}

// `depthTarget` says whether a depth surface is bound for this draw, and `lit` comes from Draw,
// which knows the vertex layout; neither can be told from the states alone.
raster::RenderStates DeviceStates::ToRaster(bool depthTarget, bool lit) const {
  raster::RenderStates s;
  const DWORD fill = render_[D3DRENDERSTATE_FILLMODE];
  s.fill = fill == D3DFILL_POINT       ? raster::FillMode::Point
           : fill == D3DFILL_WIREFRAME ? raster::FillMode::Wireframe
                                       : raster::FillMode::Solid;
  s.shade = render_[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT ? raster::ShadeMode::Flat : raster::ShadeMode::Gouraud;
  const DWORD cull = render_[D3DRENDERSTATE_CULLMODE];
  s.cull = cull == D3DCULL_NONE ? raster::CullMode::None
           : cull == D3DCULL_CW ? raster::CullMode::Clockwise
                                : raster::CullMode::CounterClockwise;
  // Any mode but D3DZB_FALSE turns the test on, so D3DZB_USEW acts like D3DZB_TRUE.
  s.depthTest = depthTarget && render_[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE;
  // Built on depthTest, so with z disabled or no depth target nothing is written, even if
  // ZWRITEENABLE is set.
  s.depthWrite = s.depthTest && render_[D3DRENDERSTATE_ZWRITEENABLE] != FALSE;
  s.depthFunc = CompareFor(render_[D3DRENDERSTATE_ZFUNC]);
  // The blend factors count only while blending is enabled; otherwise they are kept and the draw
  // is opaque.
  s.blend = render_[D3DRENDERSTATE_ALPHABLENDENABLE]
                ? BlendFor(render_[D3DRENDERSTATE_SRCBLEND], render_[D3DRENDERSTATE_DESTBLEND])
                : raster::BlendMode::Opaque;
  s.lighting = lit;
  s.specular = render_[D3DRENDERSTATE_SPECULARENABLE] != FALSE;
  s.dither = render_[D3DRENDERSTATE_DITHERENABLE] != FALSE;
  s.colorKey = render_[D3DRENDERSTATE_COLORKEYENABLE] != FALSE;

  s.magFilter = TexelFilterFor(render_[D3DRENDERSTATE_TEXTUREMAG]);
  s.minFilter = TexelFilterFor(render_[D3DRENDERSTATE_TEXTUREMIN]);
  // The minification state feeds two settings: D3DFILTER_MIPLINEAR gives Linear within the level
  // and Nearest between levels.
  s.mipFilter = MipFilterFor(render_[D3DRENDERSTATE_TEXTUREMIN]);
  s.addressU = AddressFor(render_[D3DRENDERSTATE_TEXTUREADDRESSU]);
  s.addressV = AddressFor(render_[D3DRENDERSTATE_TEXTUREADDRESSV]);
  s.textureBlend = TextureBlendFor(render_[D3DRENDERSTATE_TEXTUREMAPBLEND]);
  return s;
}

raster::Fog DeviceStates::Fog() const {
  raster::Fog fog;
  // With fog off the result is a default-constructed Fog, whatever modes and distances are stored.
  if (!render_[D3DRENDERSTATE_FOGENABLE]) return fog;
  fog.color = render_[D3DRENDERSTATE_FOGCOLOR];
  // Table fog when it has a mode, else the vertex fog of the light states;
  // both measure depth in camera space.
  if (render_[D3DRENDERSTATE_FOGTABLEMODE] != D3DFOG_NONE) {
    // If both kinds of fog have a mode, the table's wins and the light states are not read. The
    // colour is shared by both.
    fog.mode = FogModeFor(render_[D3DRENDERSTATE_FOGTABLEMODE]);
    fog.start = FloatOf(render_[D3DRENDERSTATE_FOGTABLESTART]);
    fog.end = FloatOf(render_[D3DRENDERSTATE_FOGTABLEEND]);
    fog.density = FloatOf(render_[D3DRENDERSTATE_FOGTABLEDENSITY]);
  } else {
    // This mode may be D3DFOG_NONE too, in which case fog is enabled but the mode comes out as
    // None.
    fog.mode = FogModeFor(light_[D3DLIGHTSTATE_FOGMODE]);
    fog.start = FloatOf(light_[D3DLIGHTSTATE_FOGSTART]);
    fog.end = FloatOf(light_[D3DLIGHTSTATE_FOGEND]);
    fog.density = FloatOf(light_[D3DLIGHTSTATE_FOGDENSITY]);
  }
  return fog;
}

raster::ColorF DeviceStates::Ambient() const {
  // Forces the alpha byte to full: a stored 0x00402010 is converted as 0xFF402010, and the initial
  // 0 as opaque black.
  return raster::ColorF::FromArgb(light_[D3DLIGHTSTATE_AMBIENT] | 0xFF000000u);
}

}  // namespace d3d
