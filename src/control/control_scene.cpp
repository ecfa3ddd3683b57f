// TStereoControl: the 3D scene and its default content, and the scene's
// common 2D handler that draws the captions and brings the rendered
// picture to the screen.
#include <control/stereo_control.h>

#include <device/rm_window.h>
#include <objects/d3_camera.h>
#include <objects/d3_light.h>
#include <objects/d3_panorama.h>
#include <properties/d3_camera_prop.h>
#include <properties/d3_common_light.h>
#include <properties/d3_fog.h>
#include <scene/rm_scene.h>

#include <win32/debug.h>
#include <win32/gdi.h>
#include <win32/gdi_dc.h>
#include <win32/gdi_text.h>
#include <win32/window.h>

#include <cassert>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Sectors of the sky and ground domes, every second one mirrored.
constexpr int kPanoramaSectors = 16;
constexpr int kPanoramaMirror = 1;

// Frees `object` and clears the pointer.
template <class T>
void FreeAndNil(T*& object) {
  delete object;
  object = nullptr;
}

// Where a homogeneous screen point lies on the surface, or false when it
// is at or behind the camera or at no finite place (no caption then).
bool ScreenPoint(const D3DRMVECTOR4D& p, int* x, int* y) {
  if (!(p.w > 0)) return false;  // also false for a NaN w
  const double sx = static_cast<double>(p.x) / p.w;
  const double sy = static_cast<double>(p.y) / p.w;
  // Far outside any surface is as good as not finite: the text would not
  // show, and the conversion to int must stay in range.
  constexpr double kLimit = 1e8;
  if (!(std::fabs(sx) < kLimit) || !(std::fabs(sy) < kLimit)) return false;
  *x = static_cast<int>(sx);  // truncates toward zero
  *y = static_cast<int>(sy);
  return true;
}

}  // namespace

void TStereoControl::BuildScene() {
  // The host's visuals stay; those under the old root move to the new one,
  // and must not hold the old root while it goes.
  std::vector<TD3Visual*> underRoot;
  if (RootVisual != nullptr)
    for (TD3Visual* visual : Visuals)
      if (visual != nullptr && visual->FOwner == RootVisual) {
        visual->FOwner = nullptr;
        underRoot.push_back(visual);
      }
  FreeScene();

  Scene = new RMScene(nullptr);
  SceneInfo info{};
  Scene->I_GetSceneInfo(info);
  if (info.root == nullptr) {
    // The scene has shown why in its message box.
    FreeAndNil(Scene);
    return;
  }
  Scene->I_SceneSetCommon2dCallback(BindCommon2d<TStereoControl, &TStereoControl::DefaultCommon2DHandler>(this));
  Visuals.FModels = &Models;
  Visuals.FPanel = this;
  MakeSceneObjects(info.root);
  for (TD3Visual* visual : underRoot) visual->SetOwner(RootVisual);
  // The device window was made before the scene existed.
  AttachScene();
}

void TStereoControl::MakeSceneObjects(IDirect3DRMFrame3* root) {
  // The scene's root has no owner, even while another control's root is
  // the default owner.
  TD3Visual::FDefOwner = nullptr;
  RootVisual = new TD3Visual(nullptr);
  AdoptRootFrame(root);
  RootVisual->SetName("Panel3D Main Scene");
  TD3Visual::FDefOwner = RootVisual;

  D3Camera = new TD3Camera(this);
  FCamera = new TD3CameraProp(this);
  // The camera starts where its property object says it is.
  D3Camera->SetPosition(FCamera->Position()->Vector());
  D3Camera->SetDirection(FCamera->Direction()->Vector());
  D3Camera->SetUp(FCamera->Up()->Vector());

  AmbientLight = new TD3Light(ltAmbient, 0xFFFFFF, nullptr);
  AmbientLight->SetName("Common Ambient Light");
  DirectionalLight = new TD3Light(ltDirectional, 0xFFFFFF, nullptr);
  DirectionalLight->SetName("Common Directional Light");
  FLight = new TD3CommonLight(this);  // gives both lights its colours
  FFog = new TD3Fog(this);

  SkyScale = {0.95f, 0.6f, 0.95f};
  GroundScale = {0.95f, 0.3f, 0.95f};
  Sky = new TD3Panorama;
  Sky->SetName("Sky");
  Ground = new TD3Panorama;
  Ground->SetName("Ground");
  Sky->SetTexture("SKY_BMP", kPanoramaSectors, kPanoramaMirror, nullptr);
  Ground->SetTexture("GROUND_BMP", kPanoramaSectors, kPanoramaMirror, nullptr);
  Ground->SetPosition({0, 0.02f, 0});
  Ground->SetUp({0, -1, 0});  // the dome upside down
  // Shown once, each dome's mesh has been placed in its frame; both end
  // hidden until the camera property shows them.
  Sky->SetVisible(false);
  Ground->SetVisible(false);
  for (TD3Panorama* dome : {Sky, Ground}) {
    dome->SetVisible(true);
    dome->SetVisible(false);
  }
}

void TStereoControl::FreeSceneObjects() {
  FreeAndNil(FFog);
  FreeAndNil(AmbientLight);
  FreeAndNil(DirectionalLight);
  FreeAndNil(FLight);
  FreeAndNil(D3Camera);
  TD3Visual::ForgetDefOwner(RootVisual);
  FreeAndNil(RootVisual);
}

void TStereoControl::FreeScene() {
  if (Scene != nullptr && D3Window != nullptr && D3Window->GetRMScene() == Scene) D3Window->I_DetachScene();
  FreeSceneObjects();
  FreeAndNil(Sky);
  FreeAndNil(Ground);
  FreeAndNil(FCamera);
  FreeAndNil(Scene);
}

void TStereoControl::AttachScene() {
  if (Scene == nullptr || D3Window == nullptr) return;
  if (D3Window->I_AttachScene(Scene) < 0) {
    OutputDebugStringA("I_AttachScene : ERROR");
    return;
  }
  SceneInfo info{};
  Scene->I_GetSceneInfo(info);
  AdoptRootFrame(info.root);
  D3Window->I_GetGraphInfo(Graph);
  // The new device and viewport get the recorded settings.
  if (FFog != nullptr) FFog->Refresh();
  if (FCamera != nullptr) FCamera->Refresh();
}

void TStereoControl::AdoptRootFrame(IDirect3DRMFrame3* root) {
  if (RootVisual == nullptr || RootVisual->FFrame == root) return;  // releasing it would drop its only reference
  if (RootVisual->FFrame != nullptr) RootVisual->FFrame->Release();
  RootVisual->FFrame = root;
}

bool TStereoControl::DefaultCommon2DHandler(GraphInfo info, D3DRECT /*area*/, int phase) {
  if (info.Render == nullptr || info.Primary == nullptr) return false;
  if (phase != kPhaseRendered && phase != kPhaseInterleaved) return true;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  if (FAILED(info.Render->GetSurfaceDesc(&desc))) return false;
  RECT source{0, 0, static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)};

  ShowObjCaptures(info.Render);

  RECT target{};
  GetWindowRect(Handle(), &target);
  const int inset = FrameInset();
  target.left += inset;
  target.top += inset;
  target.right -= 2 * inset;
  target.bottom -= 2 * inset;
  info.Primary->Blt(&target, info.Render, &source, DDBLT_WAIT, nullptr);
  return true;
}

void TStereoControl::ShowObjCaptures(IDirectDrawSurface4* surface) {
  HDC dc = nullptr;
  if (surface == nullptr || FAILED(surface->GetDC(&dc)) || dc == nullptr) return;
  SetTextAlign(dc, TA_CENTER | TA_TOP);
  SetBkMode(dc, TRANSPARENT);
  // The font's colour value as it stands: a system colour is not looked up.
  SetTextColor(dc, static_cast<COLORREF>(Canvas()->Font()->Color()));
  HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());

  IDirect3DRMViewport2* viewport = Graph.D3DRMViewport;
  for (TD3Visual* visual : Visuals) {
    if (visual == nullptr || !visual->FVisible || !visual->FShowCaption) continue;
    if (visual->FFrame == nullptr || viewport == nullptr) continue;
    D3DVECTOR origin{0, 0, 0};
    D3DVECTOR world{};
    D3DRMVECTOR4D screen{};
    if (FAILED(visual->FFrame->Transform(&world, &origin))) continue;
    if (FAILED(viewport->Transform(&screen, &world))) continue;
    int x = 0, y = 0;
    if (!ScreenPoint(screen, &x, &y)) continue;
    TextOutA(dc, x, y, visual->FName.c_str(), static_cast<int>(visual->FName.size()));
  }

  SelectObject(dc, oldFont);
  surface->ReleaseDC(dc);
}

TD3Visual* TStereoControl::GetObjectA(int x, int y) {
  if (D3Window == nullptr) return nullptr;
  const int inset = FrameInset();
  IDirect3DRMFrame3* frame = nullptr;
  D3Window->I_Pick(x - inset, y - inset, &frame);  // the depth is not needed
  if (frame == nullptr) return nullptr;

  TD3Visual* found = nullptr;
  if (RootVisual == nullptr || frame != RootVisual->FFrame) {
    char name[256] = {};
    DWORD size = sizeof name;
    if (SUCCEEDED(frame->GetName(&size, name))) {
      name[sizeof name - 1] = '\0';
      for (TD3Visual* visual : Visuals)
        if (visual != nullptr && visual->FName == name) {
          found = visual;
          break;
        }
    }
  }
  frame->Release();  // the pick handed us a reference
  return found;
}
