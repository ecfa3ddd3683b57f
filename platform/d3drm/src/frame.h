// The frame object behind IDirect3DRMFrame3: a node of the hierarchy with
// its transform, motion, visuals, lights and (for a root) scene properties.
#pragma once

#include <d3drm/d3drm_frame.h>

#include "com_ptr.h"
#include "geometry.h"
#include "rm_object.h"

#include <vector>

namespace d3drm {

class Light;

// What the root of a frame tree says about the whole scene.
struct SceneProperties {
  D3DCOLOR background = 0xFF000000;
  bool fogEnabled = false;
  D3DRMFOGMODE fogMode = D3DRMFOG_LINEAR;
  D3DCOLOR fogColor = 0xFF000000;
  float fogStart = 1;
  float fogEnd = 100;
  float fogDensity = 1;
};

class Frame final : public RMObject<IDirect3DRMFrame3> {
 public:
  // A new frame, a child of `parent` or a root frame; null when out of memory.
  static Frame* Create(Frame* parent);

  // ---- IDirect3DRMFrame3 ----
  HRESULT AddChild(IDirect3DRMFrame3* child) override;
  HRESULT AddLight(IDirect3DRMLight* light) override;
  HRESULT AddTransform(D3DRMCOMBINETYPE combine, D3DRMMATRIX4D matrix) override;
  HRESULT AddTranslation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
  HRESULT AddScale(D3DRMCOMBINETYPE combine, D3DVALUE sx, D3DVALUE sy, D3DVALUE sz) override;
  HRESULT AddRotation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z, D3DVALUE theta) override;
  HRESULT AddVisual(IUnknown* visual) override;
  HRESULT GetChildren(IDirect3DRMFrameArray** children) override;
  D3DCOLOR GetColor() override { return color_; }
  D3DRMMATERIALMODE GetMaterialMode() override { return materialMode_; }
  HRESULT GetParent(IDirect3DRMFrame3** parent) override;
  HRESULT GetPosition(IDirect3DRMFrame3* reference, LPD3DVECTOR position) override;
  HRESULT GetRotation(IDirect3DRMFrame3* reference, LPD3DVECTOR axis, LPD3DVALUE theta) override;
  HRESULT GetScene(IDirect3DRMFrame3** scene) override;
  HRESULT GetTransform(IDirect3DRMFrame3* reference, D3DRMMATRIX4D matrix) override;
  HRESULT GetVelocity(IDirect3DRMFrame3* reference, LPD3DVECTOR velocity, BOOL rotationalVelocity) override;
  HRESULT GetOrientation(IDirect3DRMFrame3* reference, LPD3DVECTOR direction, LPD3DVECTOR up) override;
  HRESULT GetVisuals(LPDWORD count, IUnknown** visuals) override;
  HRESULT InverseTransform(LPD3DVECTOR destination, LPD3DVECTOR source) override;
  HRESULT Move(D3DVALUE delta) override;
  HRESULT DeleteChild(IDirect3DRMFrame3* child) override;
  HRESULT DeleteLight(IDirect3DRMLight* light) override;
  HRESULT DeleteVisual(IUnknown* visual) override;
  D3DCOLOR GetSceneBackground() override { return scene_.background; }
  D3DCOLOR GetSceneFogColor() override { return scene_.fogColor; }
  BOOL GetSceneFogEnable() override { return scene_.fogEnabled; }
  D3DRMFOGMODE GetSceneFogMode() override { return scene_.fogMode; }
  HRESULT GetSceneFogParams(LPD3DVALUE start, LPD3DVALUE end, LPD3DVALUE density) override;
  HRESULT SetSceneBackground(D3DCOLOR color) override;
  HRESULT SetSceneBackgroundRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) override;
  HRESULT SetSceneFogEnable(BOOL enable) override;
  HRESULT SetSceneFogColor(D3DCOLOR color) override;
  HRESULT SetSceneFogMode(D3DRMFOGMODE mode) override;
  HRESULT SetSceneFogParams(D3DVALUE start, D3DVALUE end, D3DVALUE density) override;
  HRESULT SetColor(D3DCOLOR color) override;
  HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) override;
  HRESULT SetMaterialMode(D3DRMMATERIALMODE mode) override;
  HRESULT SetOrientation(IDirect3DRMFrame3* reference, D3DVALUE dx, D3DVALUE dy, D3DVALUE dz, D3DVALUE ux,
                         D3DVALUE uy, D3DVALUE uz) override;
  HRESULT SetPosition(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
  HRESULT SetRotation(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z, D3DVALUE theta) override;
  HRESULT SetVelocity(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z, BOOL withRotation) override;
  HRESULT Transform(LPD3DVECTOR destination, LPD3DVECTOR source) override;

  // ---- For the renderer and the pick ----
  Frame* Parent() const { return parent_; }
  Frame* Root();
  const std::vector<ComPtr<Frame>>& Children() const { return children_; }
  const std::vector<ComPtr<IUnknown>>& Visuals() const { return visuals_; }
  const std::vector<ComPtr<Light>>& Lights() const { return lights_; }
  const SceneProperties& Scene() const { return scene_; }
  // The transform into the parent's coordinates, and into the world's.
  const Matrix& Local() const { return local_; }
  Matrix World() const;

  // The implementation behind an interface pointer this library handed out,
  // or null for a foreign object.
  static Frame* From(IDirect3DRMFrame3* frame);

 protected:
  void* FindInterface(REFIID iid) override;
  const char* ClassName() const override { return "Frame"; }
  IDirect3DRMObject* ObjectInterface() override { return this; }

 private:
  Frame() = default;
  ~Frame() override;

  // The world transform of the frame that vectors given with `reference`
  // are in: the reference's, or the parent's for null.
  Matrix ReferenceWorld(IDirect3DRMFrame3* reference) const;
  Matrix ParentWorld() const;
  // A direction given relative to `reference`, in the parent's coordinates.
  Vec3 DirectionToParent(IDirect3DRMFrame3* reference, Vec3 direction) const;
  void Combine(D3DRMCOMBINETYPE combine, const Matrix& transform);
  bool IsAncestorOrSelf(const Frame* frame) const;
  void Detach(Frame* child);
  void ApplyMotion(float delta);

  Frame* parent_ = nullptr;
  std::vector<ComPtr<Frame>> children_;
  std::vector<ComPtr<IUnknown>> visuals_;
  std::vector<ComPtr<Light>> lights_;
  Matrix local_;

  Vec3 velocity_;                 // in the parent's coordinates, or the frame's own
  bool velocityTurns_ = false;    // ...when it turns with the frame
  Vec3 rotationAxis_{0, 0, 1};    // unit length, in the parent's coordinates
  float rotationTheta_ = 0;

  D3DCOLOR color_ = 0xFFFFFFFF;
  D3DRMMATERIALMODE materialMode_ = D3DRMMATERIAL_FROMPARENT;
  SceneProperties scene_;
};

// An array of frames handed out by GetChildren and picks.
class FrameArray final : public ComObject<IDirect3DRMFrameArray> {
 public:
  static FrameArray* Create(std::vector<ComPtr<Frame>> frames);

  DWORD GetSize() override { return static_cast<DWORD>(frames_.size()); }
  HRESULT GetElement(DWORD index, IDirect3DRMFrame3** frame) override;

 protected:
  void* FindInterface(REFIID iid) override;

 private:
  explicit FrameArray(std::vector<ComPtr<Frame>> frames) : frames_(std::move(frames)) {}

  std::vector<ComPtr<Frame>> frames_;
};

}  // namespace d3drm
