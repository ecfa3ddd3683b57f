// TStereoControl: construction, Loaded and destruction.
#include <control/stereo_control.h>

#include <device/rm_window.h>
#include <glasses/glasses.h>
#include <objects/d3_camera.h>
#include <objects/d3_light.h>
#include <objects/d3_panorama.h>
#include <presenter/flip_thread.h>
#include <presenter/stereo.h>
#include <properties/d3_camera_prop.h>
#include <properties/d3_common_light.h>
#include <properties/d3_fog.h>
#include <scene/rm_scene.h>
#include <support/d3drm_bringup.h>

#include <win32/gdi.h>
#include <win32/palette.h>

#include <vector>

namespace {

constexpr unsigned kCursorTimerInterval = 100;  // milliseconds
constexpr int kSystemPaletteSize = 256;

// Frees `object` and clears the pointer.
template <class T>
void FreeAndNil(T*& object) {
  delete object;
  object = nullptr;
}

// Frees the presenter. Its flip thread is stopped first: an active thread
// runs its cycles back to back, and the presenter's destructor, which
// clears the thread's callback before it stops the thread, would have to
// catch it between two cycles. Stopped, the thread ends the cycle in
// progress and idles, so the presenter goes within one cycle.
void FreePresenter(TStereo*& stereo) {
  if (stereo != nullptr && stereo->FlipThread() != nullptr) stereo->FlipThread()->SetActive(false);
  FreeAndNil(stereo);
}

}  // namespace

TStereoControl::TStereoControl(TComponent* owner) : TCustomControl(owner) {
  SetBounds(Left(), Top(), 50, 50);
  SetTabStop(true);
  SetControlStyle(ControlStyle() << csReflector);
  SetDoubleBuffered(false);
  // The icons always exist; their transparent colour is each picture's own
  // bottom-left pixel.
  for (TBitmap** icon : {&FIconLeft, &FIconRight}) {
    *icon = new TBitmap;
    (*icon)->SetTransparent(true);
    (*icon)->SetTransparentMode(tmAuto);
  }
}

TStereoControl::~TStereoControl() {
  // The presenter goes before the device window: its flip thread blits onto
  // that window's primary and its surfaces come from that window's
  // DirectDraw object, so it must end and release them while both exist.
  FreeAndNil(Glasses);
  FreeAndNil(FTimer);
  FreeSceneObjects();
  FreePresenter(Stereo);
  FreeAndNil(D3Window);  // lets go of the scene
  Graph = GraphInfo{};
  FreeAndNil(Scene);
  FreeAndNil(Sky);
  FreeAndNil(Ground);
  FreeAndNil(FD3);
  FreeAndNil(FCamera);
  FreeAndNil(FIconLeft);
  FreeAndNil(FIconRight);
  if (FOwnPalette != nullptr) DeleteObject(FOwnPalette);
  FOwnPalette = FPalette = nullptr;
}

void TStereoControl::Loaded() {
  TCustomControl::Loaded();
  if (!Designing()) {
    FD3 = new TD3Engine(this);
    Graph = GraphInfo{};
    InitD3D();

    FTimer = new TTimer(this);
    FTimer->SetInterval(kCursorTimerInterval);
    FTimer->SetEnabled(true);
    FTimer->OnTimer = BindEvent(this, &TStereoControl::OnTimer);

    if (GetDeviceCaps(Canvas()->Handle(), RASTERCAPS) & RC_PALETTE) FPalette = FOwnPalette = CopySystemPalette();

    Sync_2D_3D();
    // The stereo cursor stands in for the system cursor over the control.
    if (FStereoCursor) TCustomControl::SetCursor(crNone);
  }
  if (OnLoaded) OnLoaded(this);
  FLoaded = true;
}

HPALETTE TStereoControl::CopySystemPalette() {
  // LOGPALETTE declares one entry and is allocated with room for all.
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + (kSystemPaletteSize - 1) * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = kSystemPaletteSize;
  GetSystemPaletteEntries(Canvas()->Handle(), 0, kSystemPaletteSize, palette->palPalEntry);
  return ::CreatePalette(palette);
}

void TStereoControl::DeleteGlassesAndPresenter() {
  FreeAndNil(Glasses);
  FreePresenter(Stereo);
}
