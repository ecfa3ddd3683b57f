// TStereo: the flip cycle the flip thread runs, the manual alternation and
// the flip-rate step of DrawCursor.
#include "stereo.h"

#include <control/stereo_control.h>
#include <device/rm_window.h>
#include <presenter/flip_rate.h>
#include <support/service3d.h>

#include <win32/kernel.h>
#include <win32/ticks.h>
#include <win32/window.h>

#include <chrono>

namespace {

// How long a flip event may take before its eye is given up for the cycle.
constexpr DWORD kFlipEventWaitMs = 99;

// How long a cycle that finds nothing to show pauses.
constexpr std::chrono::milliseconds kNoSurfacePause{100};

// What the next manual alternation shows without an overlay: true the right
// surface. For every presenter of the process.
std::atomic<bool> manualShowsRight{false};

bool FlipEventSignalled(HANDLE event) {
  return event != nullptr && WaitForSingleObject(event, kFlipEventWaitMs) == WAIT_OBJECT_0;
}

int WidthOf(const TRect& r) { return r.right - r.left; }
int HeightOf(const TRect& r) { return r.bottom - r.top; }

// Waits until pending blits into `surface` are done.
void WaitForBlits(IDirectDrawSurface4* surface) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY | DDLOCK_NOSYSLOCK, nullptr))) return;
  volatile BYTE first = desc.lpSurface != nullptr ? *static_cast<const BYTE*>(desc.lpSurface) : 0;
  (void)first;
  surface->Unlock(nullptr);
}

}  // namespace

// Each eye is shown only while the pages are still to be shown when its
// moment comes: a cycle that was waiting when page flipping stopped ends
// without touching the screen.
void TStereo::Flip(int counter) {
  auto readyToShow = [this] {
    return FShowPages && FPrimary != nullptr && FLeftShown != nullptr && FRightShown != nullptr;
  };
  bool ready;
  {
    FlipSideLock lock(FSurfaceMutex);
    ready = readyToShow();
  }
  if (!ready) {
    // Nothing to show (no surfaces, or another mode is active): pause until
    // there is rather than spin.
    std::unique_lock lock(FSurfaceMutex);
    FSurfacesReady.wait_for(lock, kNoSurfacePause, readyToShow);
    return;
  }

  if (counter != 0 && FlipEventSignalled(FRightFlipEvent)) {
    FlipSideLock lock(FSurfaceMutex);
    if (FShowPages && FRightShown != nullptr) {
      ShowEye(true, FRightShowRect, true);
      FFlipCount.fetch_add(1);
    }
  }
  if (counter != 0 && !FlipEventSignalled(FLeftFlipEvent)) return;
  FlipSideLock lock(FSurfaceMutex);
  if (FShowPages && FLeftShown != nullptr) {
    ShowEye(false, FLeftShowRect, false);
    FFlipCount.fetch_add(1);
  }
}

IDirectDrawSurface4* TStereo::ShownImageOf(bool right) const {
  if (!FOverlay) return right ? FRightShown : FLeftShown;
  return right == FFrontHoldsRight ? FRightShown : FLeftShown;
}

void TStereo::ShowEye(bool right, const TRect& showRect, bool reposition) {
  if (FPrimary == nullptr || FRightShown == nullptr) return;
  POINT origin{0, 0};
  ClientToScreen(FWindow, &origin);
  TRect target{origin.x, origin.y, origin.x + WidthOf(showRect), origin.y + HeightOf(showRect)};
  if (FOverlay) {
    if (reposition) UpdateOverlayLocked(showRect, target);
    // The front already holds this eye's image when the other eye's moment
    // was missed or a pass put it there.
    if (FFrontHoldsRight == right) return;
    WaitForBlits(FRightShown);
    if (SUCCEEDED(FRightShown->Flip(nullptr, DDFLIP_NOVSYNC))) FFrontHoldsRight = right;
  } else {
    TRect source = showRect;
    FPrimary->Blt(&target, ShownImageOf(right), &source, DDBLT_ASYNC, nullptr);
  }
}

void TStereo::Flip0(int how) {
  RMWindow* window = FControl->D3Window;
  if (window == nullptr || window->GetPrimary() == nullptr) return;
  std::lock_guard lock(FSurfaceMutex);
  if (FLeftShown == nullptr || FRightShown == nullptr || FPrimary == nullptr) return;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  FLeftShown->GetSurfaceDesc(&desc);
  TRect whole{0, 0, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight)};
  TRect target = Move(whole, FControl->ClientOrigin());
  if (FOverlay) UpdateOverlayLocked(whole, target);
  if (how >= 0) return;
  if (FOverlay) {
    if (SUCCEEDED(FRightShown->Flip(nullptr, 0))) FFrontHoldsRight = !FFrontHoldsRight;
    return;
  }
  const bool right = !manualShowsRight.load();
  manualShowsRight = right;
  FPrimary->Blt(&target, right ? FRightShown : FLeftShown, &whole, DDBLT_ASYNC, nullptr);
}

void TStereo::MeasureFlipRate() { ::MeasureFlipRate(FFlipCount, FFlipTicks, FFrequency, GetTickCount()); }
