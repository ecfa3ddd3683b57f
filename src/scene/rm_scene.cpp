// RMScene: construction, the scene's life with its window, the callbacks,
// and the package's plain-named exports.
#include "rm_scene.h"

#include "device_resources.h"
#include "rm_scene_report.h"

#include <support/d3drm_bringup.h>
#include <support/message_line.h>
#include <support/sc_debug.h>

#include <cstdarg>
#include <new>

using sc_rmscene::Reported;

namespace {

// Shared by every scene; set by each construction.
CreateSceneCallback pfnCreateScene = nullptr;

}  // namespace

extern "C" int SceneSetCreateSceneCallback(CreateSceneCallback callback) {
  pfnCreateScene = callback;
  return 1;
}

extern "C" I_Scene* CreateScene() {
  auto* scene = new (std::nothrow) RMScene(nullptr);
  // Only a failed allocation gives null. A scene whose root frame could not be created is still
  // returned, because the constructor has no result to pass on.
  if (scene == nullptr) dprintf(1, "rmwin - Not enough memory for RM scene.");
  return scene;
}

RMScene::RMScene(CreateSceneCallback callback)
    : window(nullptr), root(nullptr), reserved(nullptr), draw2d(nullptr), common2d() {
  // The callback must be stored first, since the member CreateScene called next reads it. Inside
  // the class that name means the member, not the exported function. Its result is dropped; a
  // failure shows up later as a null root.
  SceneSetCreateSceneCallback(callback);
  CreateScene();
}

RMScene::~RMScene() {
  Fini();
  window = nullptr;
}

void RMScene::ShowSceneMessage(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  ShowMessageLine("RMScene Message", format, args);
  va_end(args);
}

int RMScene::CreateScene() {
  IDirect3DRM3* d3drm = GetD3DRM3();
  if (d3drm == nullptr) {
    ShowSceneMessage("RMScene::CreateScene()-lpD3DRM3=NULL");
    return 0;
  }
  if (FAILED(d3drm->CreateFrame(nullptr, &root))) {
    // Later code tells a failed creation by a null root, so the pointer is reset whatever
    // CreateFrame left in it.
    root = nullptr;
    ShowSceneMessage("A failure occurred while creating the RM scene.\n");
    return 0;
  }
  // Runs while the constructor is still at work, so the host can fill the root before any window
  // is connected.
  if (pfnCreateScene != nullptr) pfnCreateScene(d3drm, root);
  return 1;
}

HRESULT RMScene::Init(I_D3DWindow* newWindow) {
  if (newWindow == nullptr) return Reported(APPERR_INVALIDPARAMS, __LINE__);
  // Stored before the check below, so after E_FAIL the scene still holds this window until Fini or
  // another Init.
  window = newWindow;
  GraphInfo info;
  window->I_GetGraphInfo(info);
  if (info.D3DRM3 == nullptr || info.D3DRMDevice == nullptr || info.D3DRMViewport == nullptr)
    return Reported(E_FAIL, __LINE__);
  return 0;
}

// Clears only the window. The root and both 2D callbacks stay set, so a later Init can connect the
// same scene to another window.
HRESULT RMScene::Fini() {
  Detach();
  window = nullptr;
  return 0;
}

HRESULT RMScene::Attach() {
  if (window == nullptr || !window->I_isValid()) return Reported(APPERR_NOT_INITIALIZED, __LINE__);
  GraphInfo info;
  window->I_GetGraphInfo(info);
  if (info.D3DRM3 == nullptr || info.D3DRMDevice == nullptr || info.D3DRMViewport == nullptr)
    return Reported(E_FAIL, __LINE__);

  // The device's defaults; what they answer does not matter.
  info.D3DRM3->SetDefaultTextureColors(64);
  info.D3DRM3->SetDefaultTextureShades(32);
  info.D3DRMDevice->SetQuality(D3DRMRENDER_GOURAUD);
  info.D3DRMDevice->SetRenderMode(D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY);
  info.D3DRMDevice->SetShades(32);
  info.D3DRMDevice->SetBufferCount(2);
  // The position is relative to the root: 10 units back along z from its origin.
  if (info.Camera != nullptr && root != nullptr) info.Camera->SetPosition(root, 0.0f, 0.0f, -10.0f);
  // Moves the far clipping plane out; whatever lies more than 5000 units from the camera along its
  // view is not drawn.
  info.D3DRMViewport->SetBack(5000.0f);
  return AttachViewport();
}

HRESULT RMScene::Detach() { return DetachViewport(); }

// The camera, with its two eye cameras, becomes part of the scene.
HRESULT RMScene::AttachViewport() {
  if (window == nullptr || !window->I_isValid()) return Reported(E_FAIL, __LINE__);
  GraphInfo info;
  window->I_GetGraphInfo(info);
  if (info.D3DRM3 == nullptr || info.D3DRMDevice == nullptr || info.D3DRMViewport == nullptr)
    return Reported(E_FAIL, __LINE__);
  // The tests run left to right, so AddChild is reached only with both frames present. A null
  // root, a null camera and a refused AddChild all give the same code.
  if (root == nullptr || info.Camera == nullptr || FAILED(root->AddChild(info.Camera)))
    return Reported(APPERR_NOT_INITIALIZED, __LINE__);
  return 0;
}

HRESULT RMScene::DetachViewport() { return 0; }
HRESULT RMScene::Restore() { return 0; }

HRESULT RMScene::I_Init(I_D3DWindow* newWindow) { return Init(newWindow); }
HRESULT RMScene::I_Fini() { return Fini(); }
HRESULT RMScene::I_Render() { return Render(); }
HRESULT RMScene::I_RenderSI() { return RenderSI(); }

HRESULT RMScene::I_Attach() {
  // Without a window the resource step is skipped, and Attach then reports APPERR_NOT_INITIALIZED.
  if (window != nullptr) {
    GraphInfo info;
    window->I_GetGraphInfo(info);
    // Textures and materials make their objects for the device.
    DeviceResourcesAfterCreated(info);
  }
  return Attach();
}

HRESULT RMScene::I_Detach() {
  Detach();
  // Needs the window for its device information, so I_Detach has to come before I_Fini, which
  // forgets the window. Detach itself leaves the pointer in place.
  if (window != nullptr) {
    GraphInfo info;
    window->I_GetGraphInfo(info);
    // Textures and materials give up their objects of the device.
    DeviceResourcesBeforeDestroyed(info);
  }
  return 0;
}

// Null switches this pass off; Draw2d tests the pointer in each phase.
HRESULT RMScene::I_SceneSetDraw2dCallback(Draw2dCallback callback) {
  draw2d = callback;
  return 0;
}

HRESULT RMScene::I_SceneSetCommon2dCallback(Common2dCallback callback) {
  common2d = callback;
  return 0;
}

HRESULT RMScene::I_GetSceneInfo(SceneInfo& info) {
  info = SceneInfo{};
  info.root = root;
  info.reserved = reserved;
  return 0;
}
