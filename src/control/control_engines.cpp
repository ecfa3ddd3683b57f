// TStereoControl: building its engines at run time (Sync_2D_3D, SetD3Drv,
// SetD3).
#include <control/stereo_control.h>

#include <device/rm_window.h>
#include <glasses/glasses.h>
#include <glasses/glasses_nura.h>
#include <presenter/stereo.h>

#include <win32/debug.h>

namespace {

// The device kind every control's window is made with.
constexpr DWORD kDeviceKind = 2;

}  // namespace

void TStereoControl::Sync_2D_3D() {
  if (FD3 == nullptr) return;  // design time, or Loaded has not run
  // A second run replaces the presenter and the glasses link; the old
  // presenter must be gone before SetD3 replaces the window it uses.
  DeleteGlassesAndPresenter();

  SetD3(FD3);  // re-applies the engine's settings, which makes the device window
  Stereo = new TStereo(this);
  if (TGlasses::GetConnectedGlasses(nullptr, nullptr) == 1)
    Glasses = new TGlassesNURA;
  else
    Glasses = new TGlasses;
}

void TStereoControl::SetD3Drv(DRV driver) {
  int flags = FD3 != nullptr && FD3->Enabled() ? kRMWindow3D : 0;
  if (driver == drSoft) flags += kRMWindowSoftware;
  if (Designing()) return;

  // The presenter's surfaces come from the old window's DirectDraw object
  // and its flip thread shows them on the old primary: stop it and let them
  // go while that window still exists, and resume on the new one.
  const bool resumeStereo = Stereo != nullptr && Stereo->Active();
  if (Stereo != nullptr) {
    if (resumeStereo) Stereo->SetActive(false);
    Stereo->DeleteBuffs();
  }

  delete D3Window;
  Graph = GraphInfo{};  // it pointed into the deleted window
  D3Window = new RMWindow(Handle(), Width(), Height(), flags, kDeviceKind, 0);
  if (!WindowWasMade(*D3Window, flags)) {
    // The window has reported why and released what it had made.
    delete D3Window;
    D3Window = nullptr;
    OutputDebugStringA(" Create OffScrDev : ERROR");
  } else {
    // Triangle arrays and surfaces draw in immediate mode behind the
    // retained-mode device, so a 3D window gets its immediate-mode
    // interfaces; a failure has shown its message box and leaves them null.
    if (flags & kRMWindow3D) {
      D3Window->InitImmRenderOffScreen();
      D3Window->InitImmViewport();
    }
    D3Window->I_GetGraphInfo(Graph);
  }

  if (resumeStereo) Stereo->SetActive(true);
}

bool TStereoControl::WindowWasMade(const RMWindow& window, int flags) {
  if (flags & kRMWindow3D) return window.isValid() != 0;
  return window.GetDD2() != nullptr && window.GetPrimary() != nullptr;
}

void TStereoControl::SetD3(TD3Engine* engine) {
  if (FD3 == nullptr || engine == nullptr) return;
  FD3->SetDriver(engine->Driver());
  FD3->SetFill(engine->Fill());
  FD3->SetActive(engine->Active());
  FD3->SetDither(engine->GetDither());
  FD3->SetTextureFiltering(engine->GetTextureFiltering());
}
