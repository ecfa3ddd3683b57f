// The records DirectDraw exchanges with its callers: capabilities, colour
// keys, surface descriptions, blit and overlay effects, driver capabilities
// and clip lists.
//
// Field names, order and sizes are DirectDraw's. The one change the 64-bit
// build forces is in the two surface descriptions: their surface pointer
// (8 bytes here) takes the place of the reserved field and the pointer that
// follows it (4 bytes each on the original), and the records are packed to
// 4 bytes. So every field after the pointer keeps its original offset and
// the descriptions keep their original sizes, 108 and 124 bytes, which
// callers pass in dwSize.
#pragma once

#include <ddraw/ddraw_flags.h>
#include <ddraw/pixel_format.h>
#include <win32/types.h>

#include <cstddef>

struct IDirectDrawSurface;

struct DDSCAPS {
  DWORD dwCaps;  // DDSCAPS_*
};
using LPDDSCAPS = DDSCAPS*;

struct DDSCAPS2 {
  DWORD dwCaps;   // DDSCAPS_*
  DWORD dwCaps2;  // DDSCAPS2_*
  DWORD dwCaps3;
  DWORD dwCaps4;
};
using LPDDSCAPS2 = DDSCAPS2*;

// A colour key: the pixel values low..high (both inclusive), stored in the
// surface's own pixel format.
struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};
using LPDDCOLORKEY = DDCOLORKEY*;

#pragma pack(push, 4)

struct DDSURFACEDESC {
  DWORD dwSize;   // sizeof(DDSURFACEDESC), 108
  DWORD dwFlags;  // DDSD_*: which of the fields below are valid
  DWORD dwHeight;
  DWORD dwWidth;
  union {
    LONG lPitch;  // bytes from one row to the next
    DWORD dwLinearSize;
  };
  DWORD dwBackBufferCount;
  union {
    DWORD dwMipMapCount;
    DWORD dwZBufferBitDepth;
    DWORD dwRefreshRate;
  };
  DWORD dwAlphaBitDepth;
  LPVOID lpSurface;  // the memory, filled in by Lock
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};
using LPDDSURFACEDESC = DDSURFACEDESC*;

struct DDSURFACEDESC2 {
  DWORD dwSize;   // sizeof(DDSURFACEDESC2), 124
  DWORD dwFlags;  // DDSD_*
  DWORD dwHeight;
  DWORD dwWidth;
  union {
    LONG lPitch;
    DWORD dwLinearSize;
  };
  union {
    DWORD dwBackBufferCount;
    DWORD dwDepth;
  };
  union {
    DWORD dwMipMapCount;
    DWORD dwRefreshRate;
    DWORD dwSrcVBHandle;
  };
  DWORD dwAlphaBitDepth;
  LPVOID lpSurface;
  union {
    DDCOLORKEY ddckCKDestOverlay;
    DWORD dwEmptyFaceColor;
  };
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  union {
    DDPIXELFORMAT ddpfPixelFormat;
    DWORD dwFVF;
  };
  DDSCAPS2 ddsCaps;
  DWORD dwTextureStage;
};
using LPDDSURFACEDESC2 = DDSURFACEDESC2*;

#pragma pack(pop)

static_assert(sizeof(DDSURFACEDESC) == 108);
static_assert(sizeof(DDSURFACEDESC2) == 124);
static_assert(offsetof(DDSURFACEDESC2, ddckCKDestOverlay) == 40);
static_assert(offsetof(DDSURFACEDESC2, ddpfPixelFormat) == 72);
static_assert(offsetof(DDSURFACEDESC2, ddsCaps) == 104);

// Effects of a Blt: the fill colour of DDBLT_COLORFILL (a pixel value in the
// destination's format), the raster operation of DDBLT_ROP, the override keys
// of DDBLT_KEYSRCOVERRIDE and DDBLT_KEYDESTOVERRIDE.
struct DDBLTFX {
  DWORD dwSize;  // sizeof(DDBLTFX)
  DWORD dwDDFX;  // DDBLTFX_*
  DWORD dwROP;   // a GDI ternary raster operation, with DDBLT_ROP
  DWORD dwDDROP;
  DWORD dwRotationAngle;
  DWORD dwZBufferOpCode;
  DWORD dwZBufferLow;
  DWORD dwZBufferHigh;
  DWORD dwZBufferBaseDest;
  DWORD dwZDestConstBitDepth;
  union {
    DWORD dwZDestConst;
    IDirectDrawSurface* lpDDSZBufferDest;
  };
  DWORD dwZSrcConstBitDepth;
  union {
    DWORD dwZSrcConst;
    IDirectDrawSurface* lpDDSZBufferSrc;
  };
  DWORD dwAlphaEdgeBlendBitDepth;
  DWORD dwAlphaEdgeBlend;
  DWORD dwReserved;
  DWORD dwAlphaDestConstBitDepth;
  union {
    DWORD dwAlphaDestConst;
    IDirectDrawSurface* lpDDSAlphaDest;
  };
  DWORD dwAlphaSrcConstBitDepth;
  union {
    DWORD dwAlphaSrcConst;
    IDirectDrawSurface* lpDDSAlphaSrc;
  };
  union {
    DWORD dwFillColor;  // DDBLT_COLORFILL
    DWORD dwFillDepth;  // DDBLT_DEPTHFILL
    DWORD dwFillPixel;
    IDirectDrawSurface* lpDDSPattern;
  };
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
};
using LPDDBLTFX = DDBLTFX*;

// Effects of UpdateOverlay: the override keys of DDOVER_KEYDESTOVERRIDE and
// DDOVER_KEYSRCOVERRIDE.
struct DDOVERLAYFX {
  DWORD dwSize;  // sizeof(DDOVERLAYFX)
  DWORD dwAlphaEdgeBlendBitDepth;
  DWORD dwAlphaEdgeBlend;
  DWORD dwReserved;
  DWORD dwAlphaDestConstBitDepth;
  union {
    DWORD dwAlphaDestConst;
    IDirectDrawSurface* lpDDSAlphaDest;
  };
  DWORD dwAlphaSrcConstBitDepth;
  union {
    DWORD dwAlphaSrcConst;
    IDirectDrawSurface* lpDDSAlphaSrc;
  };
  DDCOLORKEY dckDestColorkey;
  DDCOLORKEY dckSrcColorkey;
  DWORD dwDDFX;  // DDOVERFX_*
  DWORD dwFlags;
};
using LPDDOVERLAYFX = DDOVERLAYFX*;

// What the driver (or the emulation layer) can do. GetCaps fills as many
// bytes as dwSize says: the full record (380), or the smaller ones of
// earlier versions (kDdCapsSizeDx3, kDdCapsSizeDx5).
#define DD_ROP_SPACE (256 / 32)

struct DDCAPS {
  DWORD dwSize;
  DWORD dwCaps;  // DDCAPS_*
  DWORD dwCaps2;
  DWORD dwCKeyCaps;  // DDCKEYCAPS_*
  DWORD dwFXCaps;    // DDFXCAPS_*
  DWORD dwFXAlphaCaps;
  DWORD dwPalCaps;  // DDPCAPS_*
  DWORD dwSVCaps;
  DWORD dwAlphaBltConstBitDepths;
  DWORD dwAlphaBltPixelBitDepths;
  DWORD dwAlphaBltSurfaceBitDepths;
  DWORD dwAlphaOverlayConstBitDepths;
  DWORD dwAlphaOverlayPixelBitDepths;
  DWORD dwAlphaOverlaySurfaceBitDepths;
  DWORD dwZBufferBitDepths;  // DDBD_*
  DWORD dwVidMemTotal;
  DWORD dwVidMemFree;
  DWORD dwMaxVisibleOverlays;
  DWORD dwCurrVisibleOverlays;
  DWORD dwNumFourCCCodes;
  DWORD dwAlignBoundarySrc;
  DWORD dwAlignSizeSrc;
  DWORD dwAlignBoundaryDest;
  DWORD dwAlignSizeDest;
  DWORD dwAlignStrideAlign;
  DWORD dwRops[DD_ROP_SPACE];  // bit n: raster operation n is supported
  DDSCAPS ddsOldCaps;
  DWORD dwMinOverlayStretch;  // in thousandths: 1000 is no stretch
  DWORD dwMaxOverlayStretch;
  DWORD dwMinLiveVideoStretch;
  DWORD dwMaxLiveVideoStretch;
  DWORD dwMinHwCodecStretch;
  DWORD dwMaxHwCodecStretch;
  DWORD dwReserved1;
  DWORD dwReserved2;
  DWORD dwReserved3;
  DWORD dwSVBCaps;  // system to video memory blits
  DWORD dwSVBCKeyCaps;
  DWORD dwSVBFXCaps;
  DWORD dwSVBRops[DD_ROP_SPACE];
  DWORD dwVSBCaps;  // video to system memory blits
  DWORD dwVSBCKeyCaps;
  DWORD dwVSBFXCaps;
  DWORD dwVSBRops[DD_ROP_SPACE];
  DWORD dwSSBCaps;  // system to system memory blits
  DWORD dwSSBCKeyCaps;
  DWORD dwSSBFXCaps;
  DWORD dwSSBRops[DD_ROP_SPACE];
  DWORD dwMaxVideoPorts;
  DWORD dwCurrVideoPorts;
  DWORD dwSVBCaps2;
  DWORD dwNLVBCaps;  // non-local video memory blits
  DWORD dwNLVBCaps2;
  DWORD dwNLVBCKeyCaps;
  DWORD dwNLVBFXCaps;
  DWORD dwNLVBRops[DD_ROP_SPACE];
  DDSCAPS2 ddsCaps;  // the kinds of surface that can be created
};
using LPDDCAPS = DDCAPS*;

constexpr DWORD kDdCapsSizeDx3 = 316;
constexpr DWORD kDdCapsSizeDx5 = 364;
static_assert(sizeof(DDCAPS) == 380);
static_assert(offsetof(DDCAPS, dwMaxVideoPorts) == 304);

// A clip list: a header followed by nCount rectangles (GDI's region data).
struct RGNDATAHEADER {
  DWORD dwSize;  // sizeof(RGNDATAHEADER), 32
  DWORD iType;   // RDH_RECTANGLES
  DWORD nCount;  // rectangles that follow
  DWORD nRgnSize;
  RECT rcBound;
};
#define RDH_RECTANGLES 1

struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];  // really nCount RECTs
};
using LPRGNDATA = RGNDATA*;

static_assert(sizeof(RGNDATAHEADER) == 32);
