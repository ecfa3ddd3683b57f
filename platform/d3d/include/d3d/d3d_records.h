// The records Direct3D immediate mode exchanges with its callers: matrices,
// rectangles, the three vertex layouts, materials, lights, viewports, the
// device description and the device search.
//
// Field names, order and sizes are Direct3D's (the static_asserts below pin
// the sizes callers put in dwSize), so a record reads the same here as in
// the original.
#pragma once

#include <d3d/d3d_types.h>

#include <cstddef>

using D3DTEXTUREHANDLE = DWORD;
using D3DMATERIALHANDLE = DWORD;
using D3DMATRIXHANDLE = DWORD;
using LPD3DTEXTUREHANDLE = D3DTEXTUREHANDLE*;
using LPD3DMATERIALHANDLE = D3DMATERIALHANDLE*;

// A row-major 4x4 matrix; points are row vectors multiplied on its left, so
// the translation lives in _41, _42, _43.
struct D3DMATRIX {
  D3DVALUE _11, _12, _13, _14;
  D3DVALUE _21, _22, _23, _24;
  D3DVALUE _31, _32, _33, _34;
  D3DVALUE _41, _42, _43, _44;
};
using LPD3DMATRIX = D3DMATRIX*;

// A rectangle of a render target in pixels; x2 and y2 are exclusive.
struct D3DRECT {
  LONG x1;
  LONG y1;
  LONG x2;
  LONG y2;
};
using LPD3DRECT = D3DRECT*;

// ---- Vertices (32 bytes each) ------------------------------------------------

// Untransformed and unlit: lit from its normal and the current material.
struct D3DVERTEX {
  D3DVALUE x, y, z;
  D3DVALUE nx, ny, nz;
  D3DVALUE tu, tv;
};
using LPD3DVERTEX = D3DVERTEX*;

// Untransformed, with its own colours: transformed but not lit.
struct D3DLVERTEX {
  D3DVALUE x, y, z;
  DWORD dwReserved;
  D3DCOLOR color;
  D3DCOLOR specular;
  D3DVALUE tu, tv;
};
using LPD3DLVERTEX = D3DLVERTEX*;

// Already in screen space: sx, sy in pixels, sz depth 0..1, rhw = 1/w. The
// specular alpha carries the fog factor (255 no fog).
struct D3DTLVERTEX {
  D3DVALUE sx, sy, sz;
  D3DVALUE rhw;
  D3DCOLOR color;
  D3DCOLOR specular;
  D3DVALUE tu, tv;
};
using LPD3DTLVERTEX = D3DTLVERTEX*;

// ---- Materials ------------------------------------------------------------------

struct D3DMATERIAL {
  DWORD dwSize;  // sizeof(D3DMATERIAL), 80
  D3DCOLORVALUE diffuse;
  D3DCOLORVALUE ambient;
  D3DCOLORVALUE specular;
  D3DCOLORVALUE emissive;
  D3DVALUE power;  // sharpness of the specular highlight
  D3DTEXTUREHANDLE hTexture;  // kept, not used by drawing
  DWORD dwRampSize;           // kept, not used by the RGB colour model
};
using LPD3DMATERIAL = D3DMATERIAL*;

// ---- Lights -----------------------------------------------------------------------

enum D3DLIGHTTYPE : DWORD {
  D3DLIGHT_POINT = 1,
  D3DLIGHT_SPOT = 2,
  D3DLIGHT_DIRECTIONAL = 3,
  D3DLIGHT_PARALLELPOINT = 4,
};

// The first light record (76 bytes); always active.
struct D3DLIGHT {
  DWORD dwSize;  // sizeof(D3DLIGHT), 76
  D3DLIGHTTYPE dltType;
  D3DCOLORVALUE dcvColor;
  D3DVECTOR dvPosition;   // world space
  D3DVECTOR dvDirection;  // world space
  D3DVALUE dvRange;
  D3DVALUE dvFalloff;
  D3DVALUE dvAttenuation0;
  D3DVALUE dvAttenuation1;
  D3DVALUE dvAttenuation2;
  D3DVALUE dvTheta;  // umbra, radians
  D3DVALUE dvPhi;    // penumbra, radians
};
using LPD3DLIGHT = D3DLIGHT*;

// D3DLIGHT2.dwFlags
#define D3DLIGHT_ACTIVE 0x00000001
#define D3DLIGHT_NO_SPECULAR 0x00000002

// The second light record (80 bytes): D3DLIGHT plus flags.
struct D3DLIGHT2 {
  DWORD dwSize;  // sizeof(D3DLIGHT2), 80
  D3DLIGHTTYPE dltType;
  D3DCOLORVALUE dcvColor;
  D3DVECTOR dvPosition;
  D3DVECTOR dvDirection;
  D3DVALUE dvRange;
  D3DVALUE dvFalloff;
  D3DVALUE dvAttenuation0;
  D3DVALUE dvAttenuation1;
  D3DVALUE dvAttenuation2;
  D3DVALUE dvTheta;
  D3DVALUE dvPhi;
  DWORD dwFlags;  // D3DLIGHT_*
};
using LPD3DLIGHT2 = D3DLIGHT2*;

// ---- Viewports ------------------------------------------------------------------------

// The first viewport record: the rectangle, and the clip volume
// -dvMaxX..dvMaxX, -dvMaxY..dvMaxY, dvMinZ..dvMaxZ that maps onto it.
// dvScaleX and dvScaleY are kept and read back; the mapping follows the clip
// volume.
struct D3DVIEWPORT {
  DWORD dwSize;  // sizeof(D3DVIEWPORT), 44
  DWORD dwX;
  DWORD dwY;
  DWORD dwWidth;
  DWORD dwHeight;
  D3DVALUE dvScaleX;
  D3DVALUE dvScaleY;
  D3DVALUE dvMaxX;
  D3DVALUE dvMaxY;
  D3DVALUE dvMinZ;
  D3DVALUE dvMaxZ;
};
using LPD3DVIEWPORT = D3DVIEWPORT*;

// The second viewport record: the clip volume is dvClipX..dvClipX+dvClipWidth
// (left to right) and dvClipY..dvClipY-dvClipHeight (top to bottom), usually
// -1, 1, 2, 2.
struct D3DVIEWPORT2 {
  DWORD dwSize;  // sizeof(D3DVIEWPORT2), 44
  DWORD dwX;
  DWORD dwY;
  DWORD dwWidth;
  DWORD dwHeight;
  D3DVALUE dvClipX;
  D3DVALUE dvClipY;
  D3DVALUE dvClipWidth;
  D3DVALUE dvClipHeight;
  D3DVALUE dvMinZ;
  D3DVALUE dvMaxZ;
};
using LPD3DVIEWPORT2 = D3DVIEWPORT2*;

// ---- The device description ----------------------------------------------------------

using D3DCOLORMODEL = DWORD;
#define D3DCOLOR_MONO 1
#define D3DCOLOR_RGB 2

struct D3DTRANSFORMCAPS {
  DWORD dwSize;
  DWORD dwCaps;  // D3DTRANSFORMCAPS_*
};

struct D3DLIGHTINGCAPS {
  DWORD dwSize;
  DWORD dwCaps;           // D3DLIGHTCAPS_*
  DWORD dwLightingModel;  // D3DLIGHTINGMODEL_*
  DWORD dwNumLights;      // 0 means no limit
};

// What a device can do with one kind of primitive (lines or triangles).
struct D3DPRIMCAPS {
  DWORD dwSize;  // sizeof(D3DPRIMCAPS), 56
  DWORD dwMiscCaps;
  DWORD dwRasterCaps;
  DWORD dwZCmpCaps;
  DWORD dwSrcBlendCaps;
  DWORD dwDestBlendCaps;
  DWORD dwAlphaCmpCaps;
  DWORD dwShadeCaps;
  DWORD dwTextureCaps;
  DWORD dwTextureFilterCaps;
  DWORD dwTextureBlendCaps;
  DWORD dwTextureAddressCaps;
  DWORD dwStippleWidth;
  DWORD dwStippleHeight;
};
using LPD3DPRIMCAPS = D3DPRIMCAPS*;

// A device's description in its latest form (252 bytes). Callers of an
// earlier generation pass the smaller sizes kD3DDeviceDescSizeDx3 and
// kD3DDeviceDescSizeDx5 and get only the fields those held.
struct D3DDEVICEDESC {
  DWORD dwSize;
  DWORD dwFlags;  // D3DDD_*: which fields are valid
  D3DCOLORMODEL dcmColorModel;  // 0 in the hardware description of a software device
  DWORD dwDevCaps;              // D3DDEVCAPS_*
  D3DTRANSFORMCAPS dtcTransformCaps;
  BOOL bClipping;
  D3DLIGHTINGCAPS dlcLightingCaps;
  D3DPRIMCAPS dpcLineCaps;
  D3DPRIMCAPS dpcTriCaps;
  DWORD dwDeviceRenderBitDepth;   // DDBD_* of the render targets it takes
  DWORD dwDeviceZBufferBitDepth;  // DDBD_* of the z-buffers it takes
  DWORD dwMaxBufferSize;
  DWORD dwMaxVertexCount;
  DWORD dwMinTextureWidth, dwMinTextureHeight;
  DWORD dwMaxTextureWidth, dwMaxTextureHeight;
  DWORD dwMinStippleWidth, dwMaxStippleWidth;
  DWORD dwMinStippleHeight, dwMaxStippleHeight;
  DWORD dwMaxTextureRepeat;
  DWORD dwMaxTextureAspectRatio;
  DWORD dwMaxAnisotropy;
  D3DVALUE dvGuardBandLeft;
  D3DVALUE dvGuardBandTop;
  D3DVALUE dvGuardBandRight;
  D3DVALUE dvGuardBandBottom;
  D3DVALUE dvExtentsAdjust;
  DWORD dwStencilCaps;
  DWORD dwFVFCaps;
  DWORD dwTextureOpCaps;
  WORD wMaxTextureBlendStages;
  WORD wMaxSimultaneousTextures;
};
using LPD3DDEVICEDESC = D3DDEVICEDESC*;

constexpr DWORD kD3DDeviceDescSizeDx3 = 172;
constexpr DWORD kD3DDeviceDescSizeDx5 = 204;

// ---- Device search ---------------------------------------------------------------------

// D3DFINDDEVICESEARCH.dwFlags: which fields of the search must match.
#define D3DFDS_COLORMODEL 0x00000001
#define D3DFDS_GUID 0x00000002
#define D3DFDS_HARDWARE 0x00000004
#define D3DFDS_TRIANGLES 0x00000008
#define D3DFDS_LINES 0x00000010
#define D3DFDS_MISCCAPS 0x00000020
#define D3DFDS_RASTERCAPS 0x00000040
#define D3DFDS_ZCMPCAPS 0x00000080
#define D3DFDS_ALPHACMPCAPS 0x00000100
#define D3DFDS_SRCBLENDCAPS 0x00000200
#define D3DFDS_DSTBLENDCAPS 0x00000400
#define D3DFDS_SHADECAPS 0x00000800
#define D3DFDS_TEXTURECAPS 0x00001000
#define D3DFDS_TEXTUREFILTERCAPS 0x00002000
#define D3DFDS_TEXTUREBLENDCAPS 0x00004000
#define D3DFDS_TEXTUREADDRESSCAPS 0x00008000

struct D3DFINDDEVICESEARCH {
  DWORD dwSize;  // sizeof(D3DFINDDEVICESEARCH), 0x5C
  DWORD dwFlags;
  BOOL bHardware;
  D3DCOLORMODEL dcmColorModel;
  GUID guid;
  DWORD dwCaps;
  D3DPRIMCAPS dpcPrimCaps;  // each caps word asked for must be offered in full
};
using LPD3DFINDDEVICESEARCH = D3DFINDDEVICESEARCH*;

struct D3DFINDDEVICERESULT {
  DWORD dwSize;  // sizeof(D3DFINDDEVICERESULT), 0x20C
  GUID guid;     // the device found
  D3DDEVICEDESC ddHwDesc;
  D3DDEVICEDESC ddSwDesc;
};
using LPD3DFINDDEVICERESULT = D3DFINDDEVICERESULT*;

static_assert(sizeof(D3DMATRIX) == 64);
static_assert(sizeof(D3DVERTEX) == 32 && sizeof(D3DLVERTEX) == 32 && sizeof(D3DTLVERTEX) == 32);
static_assert(sizeof(D3DMATERIAL) == 80);
static_assert(sizeof(D3DLIGHT) == 76 && sizeof(D3DLIGHT2) == 80);
static_assert(sizeof(D3DVIEWPORT) == 44 && sizeof(D3DVIEWPORT2) == 44);
static_assert(sizeof(D3DPRIMCAPS) == 56);
static_assert(sizeof(D3DDEVICEDESC) == 252);
static_assert(offsetof(D3DDEVICEDESC, dwMinTextureWidth) == kD3DDeviceDescSizeDx3);
static_assert(offsetof(D3DDEVICEDESC, dwMaxTextureRepeat) == kD3DDeviceDescSizeDx5);
static_assert(sizeof(D3DFINDDEVICESEARCH) == 0x5C);
static_assert(sizeof(D3DFINDDEVICERESULT) == 0x20C);
