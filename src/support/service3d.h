// Helpers that every subsystem shares: rectangle arithmetic on TRect, the
// conversions from the framework's TColor to Direct3D colours, packing a
// colour into a pixel format, bounding-box radius, a probe for progressive
// mesh files, and a message box for the last system error.
//
// They keep no state. Rectangles are taken and returned by value; right and
// bottom edges are exclusive.
#pragma once

#include <d3d/d3d_types.h>
#include <d3drm/d3drm_types.h>
#include <ddraw/pixel_format.h>
#include <vcl/colors.h>
#include <vcl/geometry.h>

// ---- Rectangles ------------------------------------------------------------

TRect New(TRect r);
TRect New(int left, int top, int right, int bottom);

// The intersection, or {0,0,0,0} when the two do not overlap (touching
// edges do not).
TRect And(TRect a, TRect b);

// Whether `r` covers no pixel (right <= left or bottom <= top).
bool IsEmpty(TRect r);

bool IsSizeEqual(TRect a, TRect b);
bool IsEqual(TRect a, TRect b);

// Writes to `out` (room for 4) the pieces of `a` outside `b`, in the order
// left, top, right, bottom, and returns how many. Together with And(a, b)
// they cover `a`; the left piece overlaps the top one in the top-left corner.
// When `b` misses `a` entirely there are no pieces: the result is 0.
int Sub(TRect a, TRect b, RECT* out);

TRect Move(TRect r, const TPoint& p);
TRect Move(TRect r, int dx, int dy);

// x edges times `sx`, y edges times `sy`, each truncated toward zero.
TRect Scale(TRect r, double sx, double sy);

// ---- Colours ---------------------------------------------------------------

// `c` as 0xAARRGGBB with the given alpha. System colours are looked up,
// except clBtnFace, which stands for black here.
D3DCOLOR TColor2RGBA(TColor c, int alpha);

// Red, green and blue from 0 to 1 in x, y, z. System colours are not looked
// up: their low three bytes are read as they stand.
D3DVECTOR TColor2D3DVECTOR(TColor c);

// As TColor2D3DVECTOR, with alpha 0.
D3DCOLORVALUE TColor2COLORVALUE(TColor c);

// `rgb` (0x..RRGGBB, as TColor2RGBA gives it) packed into the red, green and
// blue masks of `pf`: each channel keeps its top bits, as many as its mask
// is wide. Alpha bits stay 0; a channel without a mask contributes nothing.
DWORD RGB2BitMask(const DDPIXELFORMAT& pf, DWORD rgb);

// ---- Geometry and files ----------------------------------------------------

// The box's centre, and half its diagonal as the radius of a sphere around it.
void Box2Radius(const D3DRMBOX* box, D3DVECTOR* center, float* radius);

// Whether the model file names a progressive mesh within its first 200 bytes
// (read as a series of zero-terminated strings). False for a file that cannot
// be read.
bool IsProgressiveMesh(const char* fileName);

// ---- Errors ----------------------------------------------------------------

// Shows the system's text for the calling thread's last error in a message
// box captioned "GetLastError".
void ShowErrorMessageBox();
