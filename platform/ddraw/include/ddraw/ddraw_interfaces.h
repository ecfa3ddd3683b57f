// The DirectDraw interfaces: the DirectDraw object, surfaces, clippers and
// palettes, in their two generations (IDirectDraw / IDirectDrawSurface and
// IDirectDraw4 / IDirectDrawSurface4), with their interface identifiers.
//
// Only the methods that programs of this system call are declared; the
// method order is not the original's vtable order, since nothing binary
// crosses this boundary. Every method returns an HRESULT: DD_OK or one of
// the codes of ddraw_errors.h.
#pragma once

#include <ddraw/ddraw_errors.h>
#include <ddraw/ddraw_records.h>
#include <win32/types.h>

struct IDirectDraw;
struct IDirectDraw4;
struct IDirectDrawSurface;
struct IDirectDrawSurface4;
struct IDirectDrawClipper;
struct IDirectDrawPalette;

using LPDIRECTDRAW = IDirectDraw*;
using LPDIRECTDRAW4 = IDirectDraw4*;
using LPDIRECTDRAWSURFACE = IDirectDrawSurface*;
using LPDIRECTDRAWSURFACE4 = IDirectDrawSurface4*;
using LPDIRECTDRAWCLIPPER = IDirectDrawClipper*;
using LPDIRECTDRAWPALETTE = IDirectDrawPalette*;
using LPBOOL = BOOL*;

// Enumeration callbacks: return DDENUMRET_OK to go on, DDENUMRET_CANCEL to
// stop. A surface handed to a surface callback carries a reference that the
// callback owns.
using LPDDENUMMODESCALLBACK = HRESULT (*)(LPDDSURFACEDESC, LPVOID context);
using LPDDENUMMODESCALLBACK2 = HRESULT (*)(LPDDSURFACEDESC2, LPVOID context);
using LPDDENUMSURFACESCALLBACK = HRESULT (*)(LPDIRECTDRAWSURFACE, LPDDSURFACEDESC, LPVOID context);
using LPDDENUMSURFACESCALLBACK2 = HRESULT (*)(LPDIRECTDRAWSURFACE4, LPDDSURFACEDESC2, LPVOID context);

extern const IID IID_IDirectDraw;
extern const IID IID_IDirectDraw4;
extern const IID IID_IDirectDrawSurface;
extern const IID IID_IDirectDrawSurface4;
extern const IID IID_IDirectDrawClipper;
extern const IID IID_IDirectDrawPalette;

// ---- Palettes ----------------------------------------------------------------------

struct IDirectDrawPalette : IUnknown {
  // DDPCAPS_* the palette was created with.
  virtual HRESULT GetCaps(LPDWORD caps) = 0;
  // flags must be 0. Entries start..start+count-1 of the palette's size.
  virtual HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) = 0;
  virtual HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, LPPALETTEENTRY entries) = 0;
  virtual HRESULT Initialize(LPDIRECTDRAW owner, DWORD flags, LPPALETTEENTRY entries) = 0;

 protected:
  ~IDirectDrawPalette() = default;
};

// ---- Clippers ----------------------------------------------------------------------

struct IDirectDrawClipper : IUnknown {
  // The rectangles blits are clipped to, cut to `clip` when it is given.
  // With null `data` only the size needed is written to `size`.
  virtual HRESULT GetClipList(LPRECT clip, LPRGNDATA data, LPDWORD size) = 0;
  virtual HRESULT GetHWnd(HWND* hwnd) = 0;
  virtual HRESULT Initialize(LPDIRECTDRAW owner, DWORD flags) = 0;
  // Whether the window's visible part changed since the list was last read.
  virtual HRESULT IsClipListChanged(BOOL* changed) = 0;
  // An explicit list (null clears it); refused while a window is set.
  virtual HRESULT SetClipList(LPRGNDATA data, DWORD flags) = 0;
  // Clips to the window's visible part from now on; null unbinds.
  virtual HRESULT SetHWnd(DWORD flags, HWND hwnd) = 0;

 protected:
  ~IDirectDrawClipper() = default;
};

// ---- Surfaces ------------------------------------------------------------------------

struct IDirectDrawSurface : IUnknown {
  virtual HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE surface) = 0;
  virtual HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags,
                      LPDDBLTFX fx) = 0;
  virtual HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags) = 0;
  virtual HRESULT DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE surface) = 0;
  virtual HRESULT EnumAttachedSurfaces(LPVOID context, LPDDENUMSURFACESCALLBACK callback) = 0;
  virtual HRESULT Flip(LPDIRECTDRAWSURFACE target, DWORD flags) = 0;
  virtual HRESULT GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* surface) = 0;
  virtual HRESULT GetBltStatus(DWORD flags) = 0;
  virtual HRESULT GetCaps(LPDDSCAPS caps) = 0;
  virtual HRESULT GetClipper(LPDIRECTDRAWCLIPPER* clipper) = 0;
  virtual HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
  virtual HRESULT GetDC(HDC* hdc) = 0;
  virtual HRESULT GetFlipStatus(DWORD flags) = 0;
  virtual HRESULT GetOverlayPosition(LPLONG x, LPLONG y) = 0;
  virtual HRESULT GetPalette(LPDIRECTDRAWPALETTE* palette) = 0;
  virtual HRESULT GetPixelFormat(LPDDPIXELFORMAT format) = 0;
  virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) = 0;
  virtual HRESULT IsLost() = 0;
  virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT ReleaseDC(HDC hdc) = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) = 0;
  virtual HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
  virtual HRESULT SetOverlayPosition(LONG x, LONG y) = 0;
  virtual HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) = 0;
  virtual HRESULT Unlock(LPVOID memory) = 0;
  virtual HRESULT UpdateOverlay(LPRECT sourceRect, LPDIRECTDRAWSURFACE dest, LPRECT destRect, DWORD flags,
                                LPDDOVERLAYFX fx) = 0;

 protected:
  ~IDirectDrawSurface() = default;
};

struct IDirectDrawSurface4 : IUnknown {
  virtual HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE4 surface) = 0;
  virtual HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE4 source, LPRECT sourceRect, DWORD flags,
                      LPDDBLTFX fx) = 0;
  virtual HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE4 source, LPRECT sourceRect, DWORD flags) = 0;
  virtual HRESULT DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE4 surface) = 0;
  virtual HRESULT EnumAttachedSurfaces(LPVOID context, LPDDENUMSURFACESCALLBACK2 callback) = 0;
  virtual HRESULT Flip(LPDIRECTDRAWSURFACE4 target, DWORD flags) = 0;
  virtual HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE4* surface) = 0;
  virtual HRESULT GetBltStatus(DWORD flags) = 0;
  virtual HRESULT GetCaps(LPDDSCAPS2 caps) = 0;
  virtual HRESULT GetClipper(LPDIRECTDRAWCLIPPER* clipper) = 0;
  virtual HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
  // The DirectDraw object that made the surface (IDirectDraw), with a
  // reference.
  virtual HRESULT GetDDInterface(LPVOID* directDraw) = 0;
  virtual HRESULT GetDC(HDC* hdc) = 0;
  virtual HRESULT GetFlipStatus(DWORD flags) = 0;
  virtual HRESULT GetOverlayPosition(LPLONG x, LPLONG y) = 0;
  virtual HRESULT GetPalette(LPDIRECTDRAWPALETTE* palette) = 0;
  virtual HRESULT GetPixelFormat(LPDDPIXELFORMAT format) = 0;
  virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) = 0;
  virtual HRESULT IsLost() = 0;
  virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT ReleaseDC(HDC hdc) = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) = 0;
  virtual HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
  virtual HRESULT SetOverlayPosition(LONG x, LONG y) = 0;
  virtual HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) = 0;
  virtual HRESULT Unlock(LPRECT rect) = 0;
  virtual HRESULT UpdateOverlay(LPRECT sourceRect, LPDIRECTDRAWSURFACE4 dest, LPRECT destRect, DWORD flags,
                                LPDDOVERLAYFX fx) = 0;

 protected:
  ~IDirectDrawSurface4() = default;
};

// ---- The DirectDraw object -------------------------------------------------------------

struct IDirectDraw : IUnknown {
  virtual HRESULT Compact() = 0;
  virtual HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) = 0;
  virtual HRESULT CreatePalette(DWORD caps, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                                IUnknown* outer) = 0;
  virtual HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) = 0;
  virtual HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC filter, LPVOID context,
                                   LPDDENUMMODESCALLBACK callback) = 0;
  virtual HRESULT FlipToGDISurface() = 0;
  // Either pointer may be null: the driver's and the emulation's caps.
  virtual HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) = 0;
  virtual HRESULT GetDisplayMode(LPDDSURFACEDESC desc) = 0;
  virtual HRESULT GetGDISurface(LPDIRECTDRAWSURFACE* surface) = 0;
  virtual HRESULT GetVerticalBlankStatus(LPBOOL inVerticalBlank) = 0;
  virtual HRESULT Initialize(GUID* driver) = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
  virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;

 protected:
  ~IDirectDraw() = default;
};

struct IDirectDraw4 : IUnknown {
  virtual HRESULT Compact() = 0;
  virtual HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) = 0;
  virtual HRESULT CreatePalette(DWORD caps, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                                IUnknown* outer) = 0;
  virtual HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE4* surface, IUnknown* outer) = 0;
  virtual HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 filter, LPVOID context,
                                   LPDDENUMMODESCALLBACK2 callback) = 0;
  virtual HRESULT FlipToGDISurface() = 0;
  virtual HRESULT GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) = 0;
  virtual HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) = 0;
  virtual HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) = 0;
  virtual HRESULT GetGDISurface(LPDIRECTDRAWSURFACE4* surface) = 0;
  virtual HRESULT GetVerticalBlankStatus(LPBOOL inVerticalBlank) = 0;
  virtual HRESULT Initialize(GUID* driver) = 0;
  virtual HRESULT RestoreAllSurfaces() = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                                 DWORD flags) = 0;
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;

 protected:
  ~IDirectDraw4() = default;
};

// ---- Entry points of "ddraw.dll" ------------------------------------------------------

// A DirectDraw object for the display (driver null, DDCREATE_HARDWAREONLY or
// DDCREATE_EMULATIONONLY); `outer` must be null.
HRESULT DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer);
// A clipper that belongs to no DirectDraw object; flags must be 0.
HRESULT DirectDrawCreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer);
