// I_D3DWindow: what the control and the scene know of a device window, and
// GraphInfo, the record that hands out all of a window's graphics interfaces
// in one piece.
//
// RMWindow implements I_D3DWindow. The interface has no data and no virtual
// destructor: its owner deletes the concrete window. The slot order of the
// virtual operations is fixed.
//
// GraphInfo's fields add no references: the window keeps ownership, a holder
// never releases them and fetches them again after the window was rebuilt or
// deleted. The record is passed by value to the scene's common 2D callback,
// so its size and field order are part of that callback's contract. D3D,
// D3DDevice and Viewport stay null unless the window's immediate-mode set-up
// ran (RMWindow::InitImmRender and friends).
//
// Threads: the control's thread only.
#pragma once

#include <d3d/d3d.h>
#include <d3drm/d3drm.h>
#include <ddraw/ddraw.h>
#include <win32/types.h>

struct I_Scene;

struct GraphInfo {
  IDirect3DRM3* D3DRM3;
  IDirect3DRM* D3DRM;
  IDirectDraw4* DD2;
  IDirect3D3* D3D;
  IDirect3DRMDevice3* D3DRMDevice;
  IDirect3DRMViewport2* D3DRMViewport;
  IDirect3DRMFrame3* Camera;       // the viewport's current camera
  IDirect3DRMFrame3* CameraLeft;
  IDirect3DRMFrame3* CameraRight;
  IDirect3DDevice3* D3DDevice;
  IDirect3DViewport2* Viewport;
  IDirectDrawSurface4* Primary;
  IDirectDrawSurface4* Render;
  IDirectDrawSurface4* ZBuffer;
  IDirectDrawClipper* Clipper;
};

struct I_D3DWindow {
  // Remembers the scene, initialises it with this window and, when the
  // window is valid, attaches it. E_INVALIDARG for a null scene; otherwise
  // 0 whatever the scene answers.
  virtual HRESULT I_AttachScene(I_Scene* scene) = 0;
  // Detaches and finalises the attached scene, if any, and forgets it.
  virtual HRESULT I_DetachScene() = 0;
  // Zeroes `info` and fills every field from the window.
  virtual void I_GetGraphInfo(GraphInfo& info) = 0;
  // Renders one frame of the attached scene (interlaced while stereo
  // interlace is on). 0 without a scene, else 1.
  virtual int I_Draw() = 0;
  // Interleaves the two half-height eye images of the render surface.
  virtual HRESULT I_CombineInterlacedFrame() = 0;
  // Whether the render surface and the retained-mode viewport exist.
  virtual int I_isValid() = 0;
  virtual HRESULT I_GetSurfaceRect(RECT& rect) = 0;
  // Non-zero when the scene should update the device once per interlaced
  // frame rather than after each eye.
  virtual int I_NeedDXUpdateCall() = 0;
  virtual void I_SetStereoBaseAndDistanse(float base, float distance) = 0;
  virtual HRESULT I_StartSI() = 0;
  virtual HRESULT I_StopSI() = 0;
  // The frame under the window point (a reference the caller releases, or
  // null) and the distance from the camera to the picked face's plane along
  // the view direction (0 when unknown).
  virtual float I_Pick(int x, int y, IDirect3DRMFrame3** frame) = 0;

 protected:
  I_D3DWindow() = default;
  ~I_D3DWindow() = default;
};
