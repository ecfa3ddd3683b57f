// RMWindow: the rendering window of one stereo control (unit WN_Rmwin).
//
// It owns everything between the control's window and the retained-mode
// scene: a DirectDraw object, the primary surface with a clipper bound to
// the control's window, an off-screen render surface with an attached
// z-buffer, the retained-mode device on that surface, a camera frame with a
// left and a right eye camera under it, and the viewport that looks through
// the camera frame. The scene renders off screen into the render surface;
// the control's 2D handler copies it onto the primary.
//
// Creation never throws and the constructor reports nothing itself: a
// window whose creation failed holds nothing and is simply not valid. A
// window made without kRMWindow3D holds DirectDraw, the primary and the
// clipper only.
//
// Every stored interface holds one reference, released by
// ReleaseAllInterface; the getters and GraphInfo hand the pointers out
// without adding references.
//
// Stereo interlace ("SI"): the scene renders the left eye into the top half
// and the right eye into the bottom half of the render surface, each with
// the view plane stretched to twice its height, and CombineInterlacedFrame
// moves the rows so that even lines carry the left image and odd lines the
// right one. The video-sync device "\\.\SXGATE" is told when the mode starts
// (control code 13) and stops (14).
//
// Threads: the control's thread only. The sync device handle, the stereo
// driver handle, the shared device search result and active_window are
// process-wide; only one window at a time is meant to use the mode.
#pragma once

#include <device/d3d_window.h>

#include <d3d/d3d.h>
#include <d3drm/d3drm.h>
#include <ddraw/ddraw.h>
#include <win32/types.h>

// Creation flags.
constexpr int kRMWindow3D = 1;        // make the 3D part as well
constexpr int kRMWindowSoftware = 4;  // system memory and the software device

// Device kinds for FindDevice: 1 a mono device, 12 the HAL or RGB device
// itself; any other value an RGB device found by search.
constexpr DWORD kDeviceKindMono = 1;
constexpr DWORD kDeviceKindDirect = 12;

class RMWindow final : public I_D3DWindow {
 public:
  // `width` and `height` size the render surface (0: the window's client
  // size), `bpp` is its depth (0 or less: the screen's), `deviceKind` picks
  // the 3D device. Creates at once (CreateOffScreenDevice).
  RMWindow(HWND hwnd, int width, int height, int flags, DWORD deviceKind, int bpp);
  // Stops stereo interlace when it was asked for, detaches and finishes an
  // attached scene (which is not deleted), then releases everything.
  ~RMWindow();

  RMWindow(const RMWindow&) = delete;
  RMWindow& operator=(const RMWindow&) = delete;

  // ---- Creation and lifetime --------------------------------------------------------

  // Creates the DirectDraw object, the primary and its clipper, and, with
  // kRMWindow3D, the render surface and z-buffer (falling back once to
  // system memory and the software device when video memory runs out), the
  // device, the cameras and the viewport. 1 on success; 0 after reporting
  // the failing code through ReportDDError and releasing everything.
  int CreateOffScreenDevice(HWND hwnd, int width, int height, int flags, DWORD deviceKind, int bpp);

  // Releases every interface the window holds and clears its pointer.
  void ReleaseAllInterface();

  // Re-creates the device of `win` on its clipper (drawing through the
  // control's window), with the old device's dither and qualities, a new
  // viewport on the camera frame and the scene detached and attached around
  // it; stereo interlace is stopped and restarted. The primary stays. 1 on
  // success; 0 after a "Viewer Message" box.
  static int RebuildDevice(HWND hwnd, RMWindow* win, int width, int height);
  // 1 when the viewport already has the size; otherwise RebuildDevice. 0
  // for a window without a viewport.
  static int ResizeViewport(HWND hwnd, RMWindow* win, int width, int height);

  // Immediate-mode interfaces behind the retained-mode device, for hosts
  // that draw in immediate mode. 0 on success; a failure shows a "Viewer
  // Message" box and returns APPERR_NOT_INITIALIZED (InitImmRenderOffScreen:
  // the failing code).
  HRESULT InitImmRender();
  HRESULT InitImmRenderOffScreen();
  HRESULT InitImmViewport();
  HRESULT FiniImmRender();
  HRESULT FiniImmViewport();

  // Whether the render surface and the retained-mode viewport exist.
  int isValid() const;

  // (0, 0, render width, render height). APPERR_NOT_INITIALIZED, reported,
  // when the window is not valid.
  HRESULT GetSurfaceRect(RECT& rect);

  // Puts the first `count` entries (at most 256) on the primary's palette,
  // with the flags its depth asks for. 0 when the primary has no palette
  // format; APPERR_NOT_INITIALIZED without DirectDraw or a primary;
  // otherwise the failing code. Every failure is reported.
  HRESULT SetPalette(int count, const PALETTEENTRY* entries);

  // ---- Class-level helpers ------------------------------------------------------------

  // Gives a palettized `surface` a palette: the system palette's entries
  // where there is one, else a grey ramp, with each entry's flags set for
  // its depth. True for a surface that needs no palette.
  static int InitPalette(IDirectDraw4* directDraw, IDirectDrawSurface4* surface);
  // Whether the format indexes a palette of 1, 2, 4 or 8 bits; false for null.
  static int isPalettized(const DDPIXELFORMAT* format);
  // DDBD_1 ... DDBD_32 for a depth of 1, 2, 4, 8, 16, 24 or 32 bits, else 0.
  static DWORD bppToddbd(int bpp);
  // The GUID of the device to use: for kDeviceKindDirect the HAL device, or
  // the RGB device when `software`; otherwise the first device of the mono
  // (kind 1) or RGB colour model, a software one when `software` or when the
  // hardware device cannot render at the screen's depth. Null when none is
  // found. The pointer stays valid until the next call.
  static const GUID* FindDevice(DWORD deviceKind, int software);
  // The device's quality settings for a render depth (shades, texture
  // colours and shades, dither); false at the first call that fails.
  static bool SetDeviceQuality(IDirect3DRM3* d3drm, IDirect3DRMDevice3* device, int bpp);

  // A message box captioned "Viewer Message" with the formatted text and a
  // line break (wsprintfA rules, cut to 259 characters in all).
  static void ShowViewerMessage(LPCSTR format, ...);

  // The z-buffer format for `device` at render depth `bpp`: the offered
  // format of exactly that depth, else the deepest one deeper than the
  // format `pf` holds on entry (the render surface's); never a shallower
  // one, never one with stencil bits. True only when a format was copied
  // into `pf`.
  bool GetZBufferFormat(const GUID& device, int bpp, DDPIXELFORMAT* pf);

  // ---- Stereo cameras and images ----------------------------------------------------

  // Puts the eye cameras base / 2 to the left and right of their parent;
  // `distance` is recorded only.
  void SetStereoBaseAndDistanse(float base, float distance);
  // Halves the viewport, doubles the view plane's height, looks through the
  // left eye camera and opens and starts the sync device. 0;
  // APPERR_NOT_INITIALIZED for a window that is not valid; E_FAIL without
  // the retained-mode object, device or viewport. A window already in the
  // mode returns 0 and changes nothing.
  HRESULT StartSI();
  // Gives the viewport back its size, plane and camera and stops and closes
  // the sync device. Results as StartSI; nothing to undo gives 0.
  HRESULT StopSI();
  // Interleaves the two half-height eye images of the render surface in
  // place (rows of the top half to the even lines, of the bottom half to the
  // odd lines; the last line holds a scratch copy). 0, or
  // APPERR_NOT_INITIALIZED for a window that is not valid.
  HRESULT CombineInterlacedFrame();
  // The multimedia driver "STEREO": opened into hSTEREO, closed when open.
  static void OpenStereoDriver();
  static void CloseStereoDriver();
  // Stretches the part `sourceRect` (null: as the destination) of `source`
  // onto `destRect` (null: the whole surface) of `surface`. False for a
  // null DC or surface or a failed blit.
  static bool BltImage(HDC source, IDirectDrawSurface4* surface, const RECT* destRect, const RECT* sourceRect);

  // The frame under the window point (a reference the caller releases, or
  // null) and the distance from the camera along its view direction to the
  // plane of the picked face (0 when it cannot be told).
  float Pick(int x, int y, IDirect3DRMFrame3** frame);

  // ---- I_D3DWindow ----------------------------------------------------------------------
  HRESULT I_AttachScene(I_Scene* scene) override;
  HRESULT I_DetachScene() override;
  void I_GetGraphInfo(GraphInfo& info) override;
  int I_Draw() override;
  HRESULT I_CombineInterlacedFrame() override;
  int I_isValid() override;
  HRESULT I_GetSurfaceRect(RECT& rect) override;
  int I_NeedDXUpdateCall() override;
  void I_SetStereoBaseAndDistanse(float base, float distance) override;
  HRESULT I_StartSI() override;
  HRESULT I_StopSI() override;
  float I_Pick(int x, int y, IDirect3DRMFrame3** frame) override;

  // ---- Getters (no references added) ----------------------------------------------------
  I_Scene* GetRMScene() const { return pScene; }
  IDirectDraw4* GetDD2() const { return lpDD2; }
  IDirect3D3* GetD3D() const { return lpD3D; }
  IDirect3DRMDevice3* GetD3DRM3Device() const { return lpD3DRMDevice; }
  IDirect3DRMViewport2* GetD3DRMViewport() const { return lpD3DRMViewport; }
  // The viewport's current camera; null without a viewport.
  IDirect3DRMFrame3* GetCamera() const;
  IDirect3DRMFrame3* GetCameraLeft() const { return lpCameraLeft; }
  IDirect3DRMFrame3* GetCameraRight() const { return lpCameraRight; }
  IDirect3DDevice3* GetD3DDevice() const { return lpD3DDevice; }
  IDirect3DViewport2* GetViewport() const { return lpD3DViewport2; }
  IDirectDrawSurface4* GetPrimary() const { return lpddsPrimary; }
  IDirectDrawSurface4* GetRender() const { return lpddsRender; }
  IDirectDrawSurface4* GetZBuffer() const { return lpddsZBuff; }
  IDirectDrawClipper* GetClipper() const { return lpDDClipper; }

  // The window whose stereo interlace is stopped and restarted around a
  // rebuild: RebuildDevice takes the window it rebuilds.
  static RMWindow* active_window;
  // The multimedia driver "STEREO" (null when closed) and the sync device
  // (INVALID_HANDLE_VALUE when closed).
  static HDRVR hSTEREO;
  static HANDLE hVxD;

 private:
  void InitRMWindowConsts();
  // Steps 1-5 and 6-14 of creation; each returns the failing code or 0.
  HRESULT CreateDirectDrawPart(HWND hwnd, DDSURFACEDESC2* primaryDesc);
  HRESULT Create3DPart(HWND hwnd, int width, int height, int flags, DWORD deviceKind, int bpp,
                       DDSURFACEDESC2 desc);
  HRESULT CreateRenderSurfaces(DDSURFACEDESC2& renderDesc, int bpp, int screenDepth, bool* software);
  HRESULT CreateCameras();
  // The last steps of a failed creation.
  int FailCreation(HRESULT result);
  // After a rebuild on the clipper: the new device's own surfaces.
  void TakeDeviceSurfaces();

  I_Scene* pScene;
  IDirectDraw* lpDD;
  IDirectDraw4* lpDD2;
  IDirect3D3* lpD3D;
  IDirect3DRMDevice3* lpD3DRMDevice;
  IDirect3DRMViewport2* lpD3DRMViewport;
  IDirect3DViewport* lpD3DViewport;
  IDirect3DDevice3* lpD3DDevice;
  IDirect3DViewport2* lpD3DViewport2;
  IDirect3DRMFrame3* lpCamera;
  IDirect3DRMFrame3* lpCameraLeft;
  IDirect3DRMFrame3* lpCameraRight;
  IDirectDrawSurface4* lpddsPrimary;
  IDirectDrawSurface4* lpddsRender;
  IDirectDrawSurface4* lpddsZBuff;
  IDirectDrawClipper* lpDDClipper;
  DWORD dwDeviceKind;
  int bNeedDXUpdate;       // nothing sets it
  int bSI;                 // stereo interlace requested
  float fStereoBase;
  float fStereoDistance;
  float savedPlane[4];     // view plane left, right, bottom, top before StartSI
  // While StartSI's changes are in effect: the camera the viewport looked
  // through before (one reference), restored by StopSI.
  IDirect3DRMFrame3* siCamera;
  bool siApplied;
};
