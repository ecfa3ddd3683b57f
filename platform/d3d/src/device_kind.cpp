/*
 * Describes the two devices to callers and maps a device kind to its GUID, names and formats.
 * Describe builds one full description and puts it in the hardware or the software slot, leaving
 * the other with nothing but its size. The primitive caps are the same for both kinds; the kind
 * decides the texture memory caps and the render depths, while the z-buffer depths come from the
 * formats passed in. CopyDescription copies as many bytes as the caller's dwSize says, so
 * IsDescriptionSize has to accept that size first.
 */
#include "device_kind.h"

#include <d3d/d3d_caps.h>
#include <ddraw/ddraw_flags.h>

#include <cstring>

namespace d3d {
namespace {

// What the rasteriser can do with one kind of primitive.
D3DPRIMCAPS PrimitiveCaps() {
  // Starts from zero, so a capability not named below reads as absent. The claims have to keep
  // step with what DeviceStates passes on to the rasteriser.
  D3DPRIMCAPS caps{};
  caps.dwSize = sizeof(D3DPRIMCAPS);
  caps.dwMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
  // Vertex and table fog are both claimed because DeviceStates::Fog can take its values from
  // either set of states.
  caps.dwRasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SUBPIXEL |
                      D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE;
  caps.dwZCmpCaps = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL | D3DPCMPCAPS_LESSEQUAL |
                    D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL | D3DPCMPCAPS_GREATEREQUAL | D3DPCMPCAPS_ALWAYS;
  // Opaque (one, zero), alpha (source alpha, inverse source alpha) and
  // additive (one, one) blending.
  caps.dwSrcBlendCaps = D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_BOTHSRCALPHA;
  caps.dwDestBlendCaps = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_INVSRCALPHA;
  caps.dwAlphaCmpCaps = D3DPCMPCAPS_ALWAYS;  // no alpha test
  caps.dwShadeCaps = D3DPSHADECAPS_COLORFLATRGB | D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARFLATRGB |
                     D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_ALPHAFLATBLEND |
                     D3DPSHADECAPS_ALPHAGOURAUDBLEND | D3DPSHADECAPS_FOGFLAT | D3DPSHADECAPS_FOGGOURAUD;
  caps.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_TRANSPARENCY;
  caps.dwTextureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR | D3DPTFILTERCAPS_MIPNEAREST |
                             D3DPTFILTERCAPS_MIPLINEAR | D3DPTFILTERCAPS_LINEARMIPNEAREST |
                             D3DPTFILTERCAPS_LINEARMIPLINEAR;
  // The decal-alpha and decal-mask blends are not claimed; TextureBlendFor draws both as plain
  // decal.
  caps.dwTextureBlendCaps = D3DPTBLENDCAPS_DECAL | D3DPTBLENDCAPS_MODULATE | D3DPTBLENDCAPS_MODULATEALPHA |
                            D3DPTBLENDCAPS_COPY | D3DPTBLENDCAPS_ADD;
  // Border addressing is left out because AddressFor turns it into clamping.
  caps.dwTextureAddressCaps =
      D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_INDEPENDENTUV;
  return caps;
}

// Collects the depths as a bit set: 16 and 24 bit formats give DDBD_16 | DDBD_24. A depth other
// than these three adds nothing, and an empty list gives 0.
DWORD ZBufferDepths(const DeviceFormats& formats) {
  DWORD depths = 0;
  for (const DDPIXELFORMAT& pf : formats.zBuffers) {
    // The flags must be exactly DDPF_ZBUFFER, so a format that carries a further flag is skipped.
    if (pf.dwFlags != DDPF_ZBUFFER) continue;
    if (pf.dwZBufferBitDepth == 16) depths |= DDBD_16;
    if (pf.dwZBufferBitDepth == 24) depths |= DDBD_24;
    if (pf.dwZBufferBitDepth == 32) depths |= DDBD_32;
  }
  return depths;
}

D3DDEVICEDESC FullDescription(DeviceKind kind, const DeviceFormats& formats) {
  D3DDEVICEDESC d{};
  d.dwSize = sizeof(D3DDEVICEDESC);
  // These flags tell the caller which fields hold valid data, so a field filled in below without
  // its flag may be ignored.
  d.dwFlags = D3DDD_COLORMODEL | D3DDD_DEVCAPS | D3DDD_TRANSFORMCAPS | D3DDD_LIGHTINGCAPS | D3DDD_BCLIPPING |
              D3DDD_LINECAPS | D3DDD_TRICAPS | D3DDD_DEVICERENDERBITDEPTH | D3DDD_DEVICEZBUFFERBITDEPTH |
              D3DDD_MAXBUFFERSIZE | D3DDD_MAXVERTEXCOUNT;
  d.dcmColorModel = D3DCOLOR_RGB;
  d.dwDevCaps = D3DDEVCAPS_FLOATTLVERTEX | D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
                (kind == DeviceKind::Hal ? D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_CANRENDERAFTERFLIP
                                         : D3DDEVCAPS_TEXTURESYSTEMMEMORY);
  d.dtcTransformCaps = {sizeof(D3DTRANSFORMCAPS), D3DTRANSFORMCAPS_CLIP};
  d.bClipping = TRUE;
  // The last value is the number of lights, the one before it the lighting model.
  d.dlcLightingCaps = {sizeof(D3DLIGHTINGCAPS),
                       D3DLIGHTCAPS_POINT | D3DLIGHTCAPS_SPOT | D3DLIGHTCAPS_DIRECTIONAL | D3DLIGHTCAPS_PARALLELPOINT,
                       D3DLIGHTINGMODEL_RGB, 8};
  d.dpcLineCaps = PrimitiveCaps();
  d.dpcTriCaps = PrimitiveCaps();
  // Render depths are fixed by the kind, but z-buffer depths follow the offered formats and so can
  // differ between setups.
  d.dwDeviceRenderBitDepth = RenderDepthsOf(kind);
  d.dwDeviceZBufferBitDepth = ZBufferDepths(formats);
  d.dwMaxBufferSize = 0;       // no execute buffers
  d.dwMaxVertexCount = 65535;  // indices are 16 bits
  d.dwMinTextureWidth = d.dwMinTextureHeight = 1;
  d.dwMaxTextureWidth = d.dwMaxTextureHeight = 4096;
  d.dwFVFCaps = 1;  // one set of texture coordinates
  d.wMaxTextureBlendStages = 1;
  d.wMaxSimultaneousTextures = 1;
  return d;
}

// With dwFlags zero no field is marked valid, which is how a caller sees that this side offers no
// device. The size is still set so that the record itself is well formed.
D3DDEVICEDESC EmptyDescription() {
  D3DDEVICEDESC d{};
  d.dwSize = sizeof(D3DDEVICEDESC);
  return d;
}

}  // namespace

// Compares the GUID with that of each kind in kDeviceKinds; one that matches neither gives
// nullopt.
std::optional<DeviceKind> DeviceKindOf(REFCLSID guid) {
  for (DeviceKind kind : kDeviceKinds)
    if (guid == GuidOf(kind)) return kind;
  return std::nullopt;
}

// Whatever is not Hal counts as RGB, here and in the functions below, so a third kind would need a
// branch in each.
const GUID& GuidOf(DeviceKind kind) {
  return kind == DeviceKind::Hal ? IID_IDirect3DHALDevice : IID_IDirect3DRGBDevice;
}

const char* NameOf(DeviceKind kind) { return kind == DeviceKind::Hal ? "Direct3D HAL" : "RGB Emulation"; }

const char* DescriptionOf(DeviceKind kind) {
  return kind == DeviceKind::Hal ? "Direct3D HAL on the rasteriser, in video memory"
                                 : "Direct3D RGB software emulation, in system memory";
}

// Returns a reference into `formats`, so the caller must keep that object alive while using the
// result.
const DeviceFormats& FormatsOf(const OfferedFormats& formats, DeviceKind kind) {
  return kind == DeviceKind::Hal ? formats.hal : formats.rgb;
}

DWORD RenderDepthsOf(DeviceKind kind) {
  // Palettized targets need a software colour lookup; only the emulation
  // offers them.
  const DWORD trueColor = DDBD_16 | DDBD_24 | DDBD_32;
  return kind == DeviceKind::Hal ? trueColor : trueColor | DDBD_8;
}

DeviceDescriptions Describe(DeviceKind kind, const DeviceFormats& formats) {
  if (kind == DeviceKind::Hal) return {FullDescription(kind, formats), EmptyDescription()};
  return {EmptyDescription(), FullDescription(kind, formats)};
}

// Only exact sizes pass, since each one is a known form of the record and a size in between would
// cut it at an arbitrary point.
bool IsDescriptionSize(DWORD size) {
  return size == kD3DDeviceDescSizeDx3 || size == kD3DDeviceDescSizeDx5 || size == sizeof(D3DDEVICEDESC);
}

void CopyDescription(const D3DDEVICEDESC& full, D3DDEVICEDESC* out) {
  // The copy overwrites dwSize with the full size, so the caller's value is saved first and put
  // back. A caller with a 172 byte record gets the first 172 bytes, and its dwSize still reads
  // 172, not 252.
  const DWORD size = out->dwSize;
  std::memcpy(out, &full, size);
  out->dwSize = size;
}

}  // namespace d3d
