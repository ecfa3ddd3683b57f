// Visual: a retained-mode user visual, for drawing with immediate mode
// inside the scene. While the scene renders a frame that holds the visual,
// the retained-mode layer asks it whether it can be seen (CanSee) and, when
// it can, lets it draw (Draw) with the device and viewport of the render.
// During Draw the immediate-mode device's world transform is the holding
// frame's, the scene's lights light it and its fog fogs it.
//
// Derived classes override Draw; the base draws nothing. A new visual
// answers the visibility question with 0 until SetVisible(1).
//
// AdjustHandleForDevice runs the texture and the material walks for a
// device: false means that some texture or material has no object for it
// and both must be recreated (AfterDeviceCreated).
//
// Threads: the control's thread; the callback runs on it, inside the
// scene's render call.
#pragma once

#include <d3d/d3d.h>
#include <d3drm/d3drm.h>

class Visual {
 public:
  // Creates the user visual through the process's retained-mode object;
  // without one the visual exists but is never drawn.
  Visual();
  virtual ~Visual();
  Visual(const Visual&) = delete;
  Visual& operator=(const Visual&) = delete;

  virtual int GetVisible() { return bVisible; }
  virtual void SetVisible(int visible) { bVisible = visible; }
  virtual int CanSee() { return bVisible; }
  // True; draws nothing.
  virtual bool Draw(IDirect3DRMDevice3* device, IDirect3DRMViewport2* viewport);

  // Moves the visual into `frame` (null: out of any frame). The frame is
  // not owned.
  void AttachToFrame(IDirect3DRMFrame3* frame);
  void DetachFromFrame();

  IDirect3DRMFrame3* GetFrame() const { return pFrame; }
  IDirect3DRMUserVisual* GetUserVisual() const { return lpUserVisual; }

  // The user-visual callback: `argument` is the Visual.
  static int CallBack(IDirect3DRMUserVisual* visual, void* argument, D3DRMUSERVISUALREASON reason,
                      IDirect3DRMDevice3* device, IDirect3DRMViewport2* viewport);
  static int AdjustHandleForDevice(IDirect3DDevice3* device);

 protected:
  IDirect3DRMFrame3* pFrame = nullptr;
  IDirect3DRMUserVisual* lpUserVisual = nullptr;
  int bVisible = 0;
};
