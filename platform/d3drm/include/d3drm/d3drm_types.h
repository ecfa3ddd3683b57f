// The value types and constants of Direct3D Retained Mode: boxes, 4D
// vectors, matrices, quaternions, images, pick descriptions, and the flag
// and enumeration values that the interfaces take.
#pragma once

#include <d3d/d3d_types.h>

// An axis-aligned box: its smallest and its largest corner.
struct D3DRMBOX {
  D3DVECTOR min;
  D3DVECTOR max;
};
using LPD3DRMBOX = D3DRMBOX*;

// A homogeneous point, as a viewport's Transform gives it: x / w and y / w
// are the pixel position, z / w the depth from 0 (front) to 1 (back).
struct D3DRMVECTOR4D {
  D3DVALUE x;
  D3DVALUE y;
  D3DVALUE z;
  D3DVALUE w;
};
using LPD3DRMVECTOR4D = D3DRMVECTOR4D*;

// A 4x4 transform for row vectors: a point p becomes p * M, so the
// translation is in the bottom row.
using D3DRMMATRIX4D = D3DVALUE[4][4];

// A rotation: s = cos(theta / 2), v = sin(theta / 2) * axis.
struct D3DRMQUATERNION {
  D3DVALUE s;
  D3DVECTOR v;
};
using LPD3DRMQUATERNION = D3DRMQUATERNION*;

struct D3DRMPALETTEENTRY {
  BYTE red;
  BYTE green;
  BYTE blue;
  BYTE flags;
};
using LPD3DRMPALETTEENTRY = D3DRMPALETTEENTRY*;

// The pixels of a texture. Textures made by this library hold 32-bit
// 0x00RRGGBB pixels (alpha in the top byte where the bitmap had alpha),
// top row first, `bytes_per_line` bytes from one row to the next.
struct D3DRMIMAGE {
  int width;
  int height;
  int aspectx;
  int aspecty;
  int depth;
  int rgb;  // non-zero: pixels are colours, not palette indices
  int bytes_per_line;
  void* buffer1;
  void* buffer2;
  ULONG red_mask;
  ULONG green_mask;
  ULONG blue_mask;
  ULONG alpha_mask;
  int palette_size;
  D3DRMPALETTEENTRY* palette;
};
using LPD3DRMIMAGE = D3DRMIMAGE*;

// What a pick hit: the face of the picked mesh, its group, and the point
// hit, in world coordinates.
struct D3DRMPICKDESC {
  ULONG ulFaceIdx;
  LONG lGroupIdx;
  D3DVECTOR vPosition;
};
using LPD3DRMPICKDESC = D3DRMPICKDESC*;

// A file held in memory, for loads with D3DRMLOAD_FROMMEMORY.
struct D3DRMLOADMEMORY {
  LPVOID lpMemory;
  DWORD dSize;
};
using LPD3DRMLOADMEMORY = D3DRMLOADMEMORY*;

// ---- Enumerations -------------------------------------------------------------

enum D3DRMLIGHTTYPE {
  D3DRMLIGHT_AMBIENT = 0,
  D3DRMLIGHT_POINT = 1,
  D3DRMLIGHT_SPOT = 2,
  D3DRMLIGHT_DIRECTIONAL = 3,
  D3DRMLIGHT_PARALLELPOINT = 4,
};

// How a new transform joins a frame's current one.
enum D3DRMCOMBINETYPE {
  D3DRMCOMBINE_REPLACE = 0,
  D3DRMCOMBINE_BEFORE = 1,  // new * current: applied to points first
  D3DRMCOMBINE_AFTER = 2,   // current * new
};

// Where the colours of the visuals in a frame come from.
enum D3DRMMATERIALMODE {
  D3DRMMATERIAL_FROMMESH = 0,
  D3DRMMATERIAL_FROMPARENT = 1,
  D3DRMMATERIAL_FROMFRAME = 2,
};

enum D3DRMFOGMODE {
  D3DRMFOG_LINEAR = 0,
  D3DRMFOG_EXPONENTIAL = 1,
  D3DRMFOG_EXPONENTIALSQUARED = 2,
};

enum D3DRMTEXTUREQUALITY {
  D3DRMTEXTURE_NEAREST = 0,
  D3DRMTEXTURE_LINEAR = 1,
  D3DRMTEXTURE_MIPNEAREST = 2,
  D3DRMTEXTURE_MIPLINEAR = 3,
  D3DRMTEXTURE_LINEARMIPNEAREST = 4,
  D3DRMTEXTURE_LINEARMIPLINEAR = 5,
};

enum D3DRMXOFFORMAT {
  D3DRMXOF_BINARY = 0,
  D3DRMXOF_COMPRESSED = 1,
  D3DRMXOF_TEXT = 2,
};

// Why a user visual's callback is called.
enum D3DRMUSERVISUALREASON {
  D3DRMUSERVISUAL_CANSEE = 0,
  D3DRMUSERVISUAL_RENDER = 1,
};

enum D3DRMCOLORSOURCE {
  D3DRMCOLOR_FROMFACE = 0,
  D3DRMCOLOR_FROMVERTEX = 1,
};

enum D3DRMPROJECTIONTYPE {
  D3DRMPROJECT_PERSPECTIVE = 0,
  D3DRMPROJECT_ORTHOGRAPHIC = 1,
};

// ---- Render quality: shading, lighting and fill in one value -----------------

using D3DRMRENDERQUALITY = DWORD;
constexpr DWORD D3DRMSHADE_FLAT = 0x0;
constexpr DWORD D3DRMSHADE_GOURAUD = 0x1;
constexpr DWORD D3DRMSHADE_PHONG = 0x2;  // drawn as Gouraud
constexpr DWORD D3DRMSHADE_MASK = 0x7;
constexpr DWORD D3DRMLIGHT_OFF = 0x0;
constexpr DWORD D3DRMLIGHT_ON = 0x8;
constexpr DWORD D3DRMLIGHT_MASK = 0x38;
constexpr DWORD D3DRMFILL_POINTS = 0x0;
constexpr DWORD D3DRMFILL_WIREFRAME = 0x40;
constexpr DWORD D3DRMFILL_SOLID = 0x80;
constexpr DWORD D3DRMFILL_MASK = 0x1C0;
constexpr DWORD D3DRMRENDER_WIREFRAME = D3DRMSHADE_FLAT | D3DRMLIGHT_OFF | D3DRMFILL_WIREFRAME;
constexpr DWORD D3DRMRENDER_UNLITFLAT = D3DRMSHADE_FLAT | D3DRMLIGHT_OFF | D3DRMFILL_SOLID;
constexpr DWORD D3DRMRENDER_FLAT = D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_SOLID;
constexpr DWORD D3DRMRENDER_GOURAUD = D3DRMSHADE_GOURAUD | D3DRMLIGHT_ON | D3DRMFILL_SOLID;
constexpr DWORD D3DRMRENDER_PHONG = D3DRMSHADE_PHONG | D3DRMLIGHT_ON | D3DRMFILL_SOLID;

// ---- Device render modes --------------------------------------------------------

constexpr DWORD D3DRMRENDERMODE_BLENDEDTRANSPARENCY = 0x1;  // alpha is blended, not ignored
constexpr DWORD D3DRMRENDERMODE_SORTEDTRANSPARENCY = 0x2;   // transparent faces drawn last, far to near
constexpr DWORD D3DRMRENDERMODE_LIGHTINMODELSPACE = 0x8;
constexpr DWORD D3DRMRENDERMODE_VIEWDEPENDENTSPECULAR = 0x10;
constexpr DWORD D3DRMRENDERMODE_DISABLESORTEDALPHAZWRITE = 0x20;

// ---- Viewport clears -------------------------------------------------------------

constexpr DWORD D3DRMCLEAR_TARGET = 0x1;
constexpr DWORD D3DRMCLEAR_ZBUFFER = 0x2;
constexpr DWORD D3DRMCLEAR_DIRTYRECTS = 0x4;
constexpr DWORD D3DRMCLEAR_ALL = 0x7;

// ---- Loading ----------------------------------------------------------------------

using D3DRMLOADOPTIONS = DWORD;
constexpr DWORD D3DRMLOAD_FROMFILE = 0x00;
constexpr DWORD D3DRMLOAD_FROMRESOURCE = 0x01;
constexpr DWORD D3DRMLOAD_FROMMEMORY = 0x02;
constexpr DWORD D3DRMLOAD_FROMSTREAM = 0x04;
constexpr DWORD D3DRMLOAD_FROMURL = 0x08;
constexpr DWORD D3DRMLOAD_SOURCEMASK = 0x0F;
constexpr DWORD D3DRMLOAD_BYNAME = 0x10;
constexpr DWORD D3DRMLOAD_BYPOSITION = 0x20;
constexpr DWORD D3DRMLOAD_BYGUID = 0x40;
constexpr DWORD D3DRMLOAD_FIRST = 0x80;
constexpr DWORD D3DRMLOAD_INSTANCEBYREFERENCE = 0x100;
constexpr DWORD D3DRMLOAD_INSTANCEBYCOPYING = 0x200;

// ---- Saving -------------------------------------------------------------------------

using D3DRMSAVEOPTIONS = DWORD;
constexpr DWORD D3DRMXOFSAVE_NORMALS = 0x01;
constexpr DWORD D3DRMXOFSAVE_TEXTURECOORDINATES = 0x02;
constexpr DWORD D3DRMXOFSAVE_MATERIALS = 0x04;
constexpr DWORD D3DRMXOFSAVE_TEXTURENAMES = 0x08;
constexpr DWORD D3DRMXOFSAVE_ALL = 0x0F;
constexpr DWORD D3DRMXOFSAVE_TEMPLATES = 0x10;
constexpr DWORD D3DRMXOFSAVE_TEXTURETOPOLOGY = 0x20;

// ---- Mesh builders -------------------------------------------------------------------

// GenerateNormals: merge equal vertices first; keep edges sharper than the
// crease angle.
constexpr DWORD D3DRMGENERATENORMALS_PRECOMPACT = 0x1;
constexpr DWORD D3DRMGENERATENORMALS_USECREASEANGLE = 0x2;

// AddTriangles vertex formats: which fields follow the position.
constexpr DWORD D3DRMFVF_TYPE = 0x01;           // each record starts with a D3DRMVERTEX_* word
constexpr DWORD D3DRMFVF_NORMAL = 0x02;         // then a normal
constexpr DWORD D3DRMFVF_COLOR = 0x04;          // then a D3DCOLOR
constexpr DWORD D3DRMFVF_TEXTURECOORDS = 0x08;  // then tu, tv

constexpr DWORD D3DRMVERTEX_STRIP = 0x1;
constexpr DWORD D3DRMVERTEX_FAN = 0x2;
constexpr DWORD D3DRMVERTEX_LIST = 0x4;
