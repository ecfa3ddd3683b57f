// IDirect3DRMFrame3: a node of the scene hierarchy.
//
// A frame has a transform relative to its parent (a root frame, made without
// a parent, is relative to the world), the visuals and lights it shows, and
// a motion: a velocity and a rotation that every Move(delta) applies, delta
// times, to it and to every frame below it.
//
// Reference frames. Operations that take or give a position, direction or
// transform name the frame their vectors are expressed in; null means the
// frame's parent (the world for a root frame). GetPosition(camera, &p) thus
// gives this frame's origin in the camera's coordinates.
//
// Orientation: the frame's z axis is its forward direction and its y axis
// its up direction. SetOrientation makes them point along the given vectors
// (up is made perpendicular to forward) and keeps the frame's scale.
//
// Rotation: the frame turns about an axis through its own origin, by theta
// radians per tick, clockwise when looking along the axis towards the
// origin (the left-handed convention: rotating about +y turns +z towards +x).
//
// Colours: with material mode D3DRMMATERIAL_FROMFRAME the frame's colour
// replaces the colours of the meshes in it and in the frames below it that
// take their mode from their parent (D3DRMMATERIAL_FROMPARENT, the default).
//
// Scene properties (background, fog) belong to the root of a frame tree:
// the viewport reads them from the root of the frame it renders.
//
// The parent holds a reference to each child and the frame to each of its
// visuals and lights; a child does not keep its parent alive, and becomes a
// root frame when the parent goes.
#pragma once

#include <d3drm/d3drm_object.h>

struct IDirect3DRMFrame3 : IDirect3DRMVisual {
  // Makes `child` a child of this frame, taking it from its old parent; its
  // transform relative to the new parent stays what it was relative to the
  // old one. D3DRMERR_BADVALUE when `child` is this frame or one above it.
  virtual HRESULT AddChild(IDirect3DRMFrame3* child) = 0;
  virtual HRESULT AddLight(IDirect3DRMLight* light) = 0;
  virtual HRESULT AddTransform(D3DRMCOMBINETYPE combine, D3DRMMATRIX4D matrix) = 0;
  virtual HRESULT AddTranslation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
  virtual HRESULT AddScale(D3DRMCOMBINETYPE combine, D3DVALUE sx, D3DVALUE sy, D3DVALUE sz) = 0;
  virtual HRESULT AddRotation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                              D3DVALUE theta) = 0;
  // A mesh builder, a user visual or a frame (shown as an instance of its
  // tree). Adding a visual that is already there adds nothing.
  virtual HRESULT AddVisual(IUnknown* visual) = 0;
  virtual HRESULT GetChildren(IDirect3DRMFrameArray** children) = 0;
  virtual D3DCOLOR GetColor() = 0;
  virtual D3DRMMATERIALMODE GetMaterialMode() = 0;
  // *parent is null (and the result D3D_OK) for a root frame.
  virtual HRESULT GetParent(IDirect3DRMFrame3** parent) = 0;
  virtual HRESULT GetPosition(IDirect3DRMFrame3* reference, LPD3DVECTOR position) = 0;
  virtual HRESULT GetRotation(IDirect3DRMFrame3* reference, LPD3DVECTOR axis, LPD3DVALUE theta) = 0;
  // The root of the hierarchy this frame is in (itself for a root frame).
  virtual HRESULT GetScene(IDirect3DRMFrame3** scene) = 0;
  // The transform from this frame's coordinates into the reference's.
  virtual HRESULT GetTransform(IDirect3DRMFrame3* reference, D3DRMMATRIX4D matrix) = 0;
  // `rotationalVelocity` asks for the velocity as it was set with that flag.
  virtual HRESULT GetVelocity(IDirect3DRMFrame3* reference, LPD3DVECTOR velocity,
                              BOOL rotationalVelocity) = 0;
  virtual HRESULT GetOrientation(IDirect3DRMFrame3* reference, LPD3DVECTOR direction,
                                 LPD3DVECTOR up) = 0;
  // With a null `visuals`, *count receives how many there are; otherwise up
  // to *count are stored, each with a reference, and *count says how many.
  virtual HRESULT GetVisuals(LPDWORD count, IUnknown** visuals) = 0;
  // World coordinates into this frame's.
  virtual HRESULT InverseTransform(LPD3DVECTOR destination, LPD3DVECTOR source) = 0;
  // Applies one step of motion to this frame and all frames below it.
  virtual HRESULT Move(D3DVALUE delta) = 0;
  virtual HRESULT DeleteChild(IDirect3DRMFrame3* child) = 0;
  virtual HRESULT DeleteLight(IDirect3DRMLight* light) = 0;
  virtual HRESULT DeleteVisual(IUnknown* visual) = 0;
  virtual D3DCOLOR GetSceneBackground() = 0;
  virtual D3DCOLOR GetSceneFogColor() = 0;
  virtual BOOL GetSceneFogEnable() = 0;
  virtual D3DRMFOGMODE GetSceneFogMode() = 0;
  virtual HRESULT GetSceneFogParams(LPD3DVALUE start, LPD3DVALUE end, LPD3DVALUE density) = 0;
  virtual HRESULT SetSceneBackground(D3DCOLOR color) = 0;
  virtual HRESULT SetSceneBackgroundRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) = 0;
  virtual HRESULT SetSceneFogEnable(BOOL enable) = 0;
  virtual HRESULT SetSceneFogColor(D3DCOLOR color) = 0;
  virtual HRESULT SetSceneFogMode(D3DRMFOGMODE mode) = 0;
  // Linear fog runs from `start` to `end` in camera depth; the exponential
  // modes use `density`.
  virtual HRESULT SetSceneFogParams(D3DVALUE start, D3DVALUE end, D3DVALUE density) = 0;
  virtual HRESULT SetColor(D3DCOLOR color) = 0;
  virtual HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) = 0;
  virtual HRESULT SetMaterialMode(D3DRMMATERIALMODE mode) = 0;
  virtual HRESULT SetOrientation(IDirect3DRMFrame3* reference, D3DVALUE dx, D3DVALUE dy, D3DVALUE dz,
                                 D3DVALUE ux, D3DVALUE uy, D3DVALUE uz) = 0;
  virtual HRESULT SetPosition(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
  // A zero axis stops the spin.
  virtual HRESULT SetRotation(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                              D3DVALUE theta) = 0;
  // With `withRotation` the velocity turns with the frame's rotation (it is
  // kept in the frame's own coordinates); without, it is fixed in the
  // parent's.
  virtual HRESULT SetVelocity(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                              BOOL withRotation) = 0;
  // This frame's coordinates into world coordinates.
  virtual HRESULT Transform(LPD3DVECTOR destination, LPD3DVECTOR source) = 0;

 protected:
  ~IDirect3DRMFrame3() = default;
};

// An array of frames, for instance a frame's children or the path from the
// root to a picked visual.
struct IDirect3DRMFrameArray : IUnknown {
  virtual DWORD GetSize() = 0;
  // Adds a reference to the frame it stores.
  virtual HRESULT GetElement(DWORD index, IDirect3DRMFrame3** frame) = 0;

 protected:
  ~IDirect3DRMFrameArray() = default;
};

using LPDIRECT3DRMFRAME3 = IDirect3DRMFrame3*;
using LPDIRECT3DRMFRAMEARRAY = IDirect3DRMFrameArray*;

inline constexpr IID IID_IDirect3DRMFrame3 = {0xff6b7f70, 0xa40e, 0x11d1, {0x91, 0xf9, 0x00, 0x00, 0xf8, 0x75, 0x8e, 0x66}};
