// RMWindow: the rendering window of one stereo control (unit WN_Rmwin).
//
// It owns the DirectDraw side of the control's window: a DirectDraw object,
// the primary surface, and a clipper on the primary bound to the control's
// window, so that blits onto the primary stay inside the window's visible
// part. Creation with flag 1 also asks for the 3D part (an off-screen
// render surface with a z-buffer, the retained-mode device, the eye
// cameras and the viewport); that part is not built here yet, so such a
// creation fails in the ordinary way: one error report and a fully
// released window.
//
// Creation never throws and the constructor reports nothing itself: a
// window whose creation failed is simply not valid (isValid).
//
// Every stored interface holds one reference, released by
// ReleaseAllInterface; the getters hand the pointers out without adding
// references.
#pragma once

#include <ddraw/ddraw.h>
#include <win32/types.h>

// Creation flags.
constexpr int kRMWindow3D = 1;        // make the 3D part as well
constexpr int kRMWindowSoftware = 4;  // system memory and the software device

class RMWindow {
 public:
  // `width` and `height` size the render surface (0: the window's client
  // size), `bpp` is its depth (0 or less: the screen's), `deviceKind` picks
  // the 3D device. Creates at once (CreateOffScreenDevice).
  RMWindow(HWND hwnd, int width, int height, int flags, DWORD deviceKind, int bpp);
  ~RMWindow();

  RMWindow(const RMWindow&) = delete;
  RMWindow& operator=(const RMWindow&) = delete;

  // Creates the DirectDraw object, the primary and its clipper, and, with
  // kRMWindow3D, the 3D part. 1 on success; 0 after reporting the failing
  // code through ReportDDError and releasing everything.
  int CreateOffScreenDevice(HWND hwnd, int width, int height, int flags, DWORD deviceKind, int bpp);

  // Releases every interface the window holds and clears its pointer.
  void ReleaseAllInterface();

  // Whether the 3D part exists (its render surface at least).
  int isValid() const;

  // (0, 0, render width, render height). APPERR_NOT_INITIALIZED, reported,
  // when the window is not valid.
  HRESULT GetSurfaceRect(RECT& rect);

  // Puts the first `count` entries (at most 256) on the primary's palette,
  // with the flags its depth asks for. 0 when the primary has no palette
  // format; APPERR_NOT_INITIALIZED without DirectDraw or a primary;
  // otherwise the failing code. Every failure is reported.
  HRESULT SetPalette(int count, const PALETTEENTRY* entries);

  // Gives a palettized `surface` a palette: the system palette's entries
  // where there is one, else a grey ramp, with each entry's flags set for
  // its depth. True for a surface that needs no palette.
  static int InitPalette(IDirectDraw4* directDraw, IDirectDrawSurface4* surface);
  // Whether the format indexes a palette of 1, 2, 4 or 8 bits; false for null.
  static int isPalettized(const DDPIXELFORMAT* format);
  // DDBD_1 ... DDBD_32 for a depth of 1, 2, 4, 8, 16, 24 or 32 bits, else 0.
  static DWORD bppToddbd(int bpp);

  // A message box captioned "Viewer Message" with the formatted text and a
  // line break (wsprintfA rules, cut to 259 characters in all).
  static void ShowViewerMessage(LPCSTR format, ...);

  IDirectDraw4* GetDD2() const { return lpDD2; }
  IDirectDrawSurface4* GetPrimary() const { return lpddsPrimary; }
  IDirectDrawSurface4* GetRender() const { return lpddsRender; }
  IDirectDrawSurface4* GetZBuffer() const { return lpddsZBuff; }
  IDirectDrawClipper* GetClipper() const { return lpDDClipper; }

 private:
  void InitRMWindowConsts();
  // The last steps of a failed creation.
  int FailCreation(HRESULT result);

  IDirectDraw* lpDD;
  IDirectDraw4* lpDD2;
  IDirectDrawSurface4* lpddsPrimary;
  IDirectDrawSurface4* lpddsRender;
  IDirectDrawSurface4* lpddsZBuff;
  IDirectDrawClipper* lpDDClipper;
  DWORD dwDeviceKind;
  int bNeedDXUpdate;       // nothing sets it
  int bSI;                 // stereo interlace requested
  float fStereoBase;
  float fStereoDistance;
  float savedPlane[4];     // view plane left, right, bottom, top
};
