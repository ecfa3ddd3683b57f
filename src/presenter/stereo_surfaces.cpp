// TStereo: the DirectDraw surfaces of page flipping (creation, release,
// overlay placement) and the fills on them.
#include "stereo.h"

#include <control/stereo_control.h>
#include <device/rm_window.h>
#include <support/service3d.h>

#include <vcl/screen.h>
#include <win32/palette.h>
#include <win32/sound.h>

namespace {

// The overlay's last destination, for every presenter of the process.
std::mutex overlayMutex;
// Guarded by overlayMutex and compared in UpdateOverlayLocked, which passes on a destination only
// when it differs from this one.
TRect lastOverlayDest{0, 0, 0, 0};

// The overlay shows where the primary holds this colour.
constexpr TColor kOverlayKeyColor = 0x800080;

// Serves both to create the chain and to find its back buffer. DirectDraw wants FLIP and COMPLEX
// together with a back buffer count.
constexpr DWORD kOverlayCaps = DDSCAPS_OVERLAY | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;

DDSURFACEDESC2 EmptyDescription() {
  DDSURFACEDESC2 desc{};
  // DirectDraw rejects a structure whose dwSize is not set.
  desc.dwSize = sizeof(desc);
  return desc;
}

// The description is reset before the call, so after a null surface or a failure the caller reads
// zeros, such as a bit count of 0, and not stale values.
bool DescribeSurface(IDirectDrawSurface4* surface, DDSURFACEDESC2& desc) {
  desc = EmptyDescription();
  return surface != nullptr && SUCCEEDED(surface->GetSurfaceDesc(&desc));
}

// Clearing the pointer makes a second release harmless and lets HaveAllSurfaces see the surface as
// gone.
template <class Interface>
void ReleaseAndClear(Interface*& pointer) {
  if (pointer == nullptr) return;
  pointer->Release();
  pointer = nullptr;
}

// Expects `value` as a raw pixel of the surface's own format, which GetFillMask supplies. A null
// area fills the whole surface.
void ColorFill(IDirectDrawSurface4* surface, TRect* area, DWORD value, DWORD wait) {
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = value;
  surface->Blt(area, nullptr, nullptr, DDBLT_COLORFILL | wait, &fx);
}

}  // namespace

// The mask rounds down to a multiple of 16 after the margin is added: a 1366 x 1080 screen gives
// 1622 and 1208, hence a page of 1616 x 1200. The page stays larger than the screen, which leaves
// room for the window BuildPage copies from the eye image.
void TStereo::ComputePageSize() {
  FPageWidth = (Screen->Width() + 256) & 0xFFF0;
  FPageHeight = (Screen->Height() + 128) & 0xFFF0;
}

bool TStereo::HaveAllSurfaces() const {
  return FLeftShown != nullptr && FRightShown != nullptr && FLeftPage != nullptr && FRightPage != nullptr &&
         FCursorSurface != nullptr;
}

// Returns null on failure; otherwise the caller owns the reference, which DeleteBuffs releases
// later. There is no fallback to system memory.
IDirectDrawSurface4* TStereo::CreatePlainSurface(IDirectDraw4* dd, const DDPIXELFORMAT& format, int width,
                                                 int height) {
  DDSURFACEDESC2 desc = EmptyDescription();
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddpfPixelFormat = format;
  IDirectDrawSurface4* surface = nullptr;
  if (FAILED(dd->CreateSurface(&desc, &surface, nullptr))) return nullptr;
  return surface;
}

void TStereo::FillBlack(IDirectDrawSurface4* surface) { ColorFill(surface, nullptr, 0, DDBLT_ASYNC); }

void TStereo::GivePalette(IDirectDraw4* dd, IDirectDrawSurface4* surface) { RMWindow::InitPalette(dd, surface); }

// The overlay chain: the front surface shows the right eye, its back buffer
// the left one. False when the overlay could not be made.
bool TStereo::CreateOverlayChain(IDirectDraw4* dd, const DDPIXELFORMAT& format) {
  DDSURFACEDESC2 desc = EmptyDescription();
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = kOverlayCaps;
  desc.dwBackBufferCount = 1;
  desc.dwWidth = static_cast<DWORD>(FPageWidth);
  desc.dwHeight = static_cast<DWORD>(FPageHeight);
  desc.ddpfPixelFormat = format;
  IDirectDrawSurface4* front = nullptr;
  if (FAILED(dd->CreateSurface(&desc, &front, nullptr))) return false;

  // From here the function returns true even if the back buffer cannot be fetched. FLeftShown then
  // stays null and CreateBuffs reports failure through HaveAllSurfaces.
  FRightShown = front;
  FOverlay = true;
  FFrontHoldsRight = true;
  Beep(444, 444);
  DDSCAPS2 caps{};
  caps.dwCaps = kOverlayCaps;
  IDirectDrawSurface4* back = nullptr;
  if (SUCCEEDED(FRightShown->GetAttachedSurface(&caps, &back))) {
    FLeftShown = back;
    FillBlack(FLeftShown);
    GivePalette(dd, FLeftShown);
  }
  // Must precede the overlay update below, which reads FOverlayKey.
  FOverlayKey = GetFillMask(FRightShown, kOverlayKeyColor);
  {
    // A new overlay is not shown anywhere yet, whatever the last one was.
    std::lock_guard lock(overlayMutex);
    lastOverlayDest = TRect{0, 0, 0, 0};
  }
  // CreateBuffs already holds FSurfaceMutex here, hence the variant that does not take it.
  UpdateOverlayLocked(FControl->ClientRect(), FControl->BoundsRect());
  FillBlack(FRightShown);
  GivePalette(dd, FRightShown);
  if (FLeftShown != nullptr) {
    FillBlack(FLeftShown);
    GivePalette(dd, FLeftShown);
  }
  return true;
}

// Clearing FOverlay makes ShowEye blit to the primary instead of flipping a chain. If either
// surface fails, its pointer stays null and HaveAllSurfaces is false.
void TStereo::CreatePlainShown(IDirectDraw4* dd, const DDPIXELFORMAT& format) {
  FOverlay = false;
  FRightShown = CreatePlainSurface(dd, format, FPageWidth, FPageHeight);
  if (FRightShown == nullptr) return;
  FillBlack(FRightShown);
  GivePalette(dd, FRightShown);
  FLeftShown = CreatePlainSurface(dd, format, FPageWidth, FPageHeight);
  if (FLeftShown == nullptr) return;
  FillBlack(FLeftShown);
  GivePalette(dd, FLeftShown);
}

// Keeps the present set when it is complete and matches the primary's colour depth, otherwise
// rebuilds all of it. A partly built set is not released here: the result is false, and the next
// call with a usable window starts over.
bool TStereo::CreateBuffs() {
  RMWindow* window = FControl->D3Window;
  IDirectDraw4* dd = window != nullptr ? window->GetDD2() : nullptr;
  IDirectDrawSurface4* primary = window != nullptr ? window->GetPrimary() : nullptr;
  if (!AtDesignTime() && dd != nullptr && primary != nullptr) {
    DDSURFACEDESC2 primaryDesc;
    DescribeSurface(primary, primaryDesc);
    DDSURFACEDESC2 shownDesc;
    if (DescribeSurface(FRightShown, shownDesc) && HaveAllSurfaces() &&
        shownDesc.ddpfPixelFormat.dwRGBBitCount == primaryDesc.ddpfPixelFormat.dwRGBBitCount) {
      return true;
    }

    // Has to run before the lock below, because DeleteBuffs takes FSurfaceMutex itself.
    DeleteBuffs();
    ComputePageSize();
    const DDPIXELFORMAT& format = primaryDesc.ddpfPixelFormat;
    {
      // The shown surfaces are what the flip thread reads.
      std::lock_guard lock(FSurfaceMutex);
      FPrimary = primary;
      // This reference pairs with the release of FPrimary in DeleteBuffs.
      FPrimary->AddRef();
      FWindow = FControl->Handle();
      if (!(FTryOverlay && CreateOverlayChain(dd, format))) CreatePlainShown(dd, format);
    }
    // Wakes a Flip that is pausing for surfaces. It checks its condition again, so the
    // notification does no harm when creation failed.
    FSurfacesReady.notify_all();
    FLeftPage = CreatePlainSurface(dd, format, FPageWidth, FPageHeight);
    if (FLeftPage != nullptr) {
      FillBlack(FLeftPage);
      GivePalette(dd, FLeftPage);
    }
    FRightPage = CreatePlainSurface(dd, format, FPageWidth, FPageHeight);
    if (FRightPage != nullptr) {
      FillBlack(FRightPage);
      GivePalette(dd, FRightPage);
    }
    FCursorSurface = CreatePlainSurface(dd, format, 32, 32);
    if (FCursorSurface != nullptr) {
      GivePalette(dd, FCursorSurface);
      // Low and high are both 0, so blits that use the source key leave out pixels of value 0.
      DDCOLORKEY black{0, 0};
      FCursorSurface->SetColorKey(DDCKEY_SRCBLT, &black);
    }
  }

  if (HaveAllSurfaces()) {
    FLeftBufPos = TRect{0, 0, FPageWidth, FPageHeight};
    FRightBufPos = FLeftBufPos;
    return true;
  }
  FLeftBufPos = TRect{0, 0, 0, 0};
  FRightBufPos = FLeftBufPos;
  return false;
}

// Every surface is released, also when the device window is already gone:
// each surface keeps its DirectDraw object alive until released. The
// overlay's back buffer is released as well, since GetAttachedSurface gave
// it a reference of its own.
void TStereo::DeleteBuffs() {
  // New surfaces will not hold what the old ones did, so the next BuildPage must treat the whole
  // shown image as different.
  ShownDiffersEverywhere();
  {
    // The shown surfaces and the primary go under one lock, so the flip thread sees either the
    // full set or none of it.
    std::lock_guard lock(FSurfaceMutex);
    ReleaseAndClear(FLeftShown);
    ReleaseAndClear(FRightShown);
    ReleaseAndClear(FPrimary);
    FWindow = nullptr;
  }
  ReleaseAndClear(FLeftPage);
  ReleaseAndClear(FRightPage);
  ReleaseAndClear(FCursorSurface);
}

void TStereo::UpdateOverlay(TRect src, TRect dst) {
  std::lock_guard lock(FSurfaceMutex);
  UpdateOverlayLocked(src, dst);
}

// The caller holds FSurfaceMutex; overlayMutex is taken inside it, and that order must be kept.
// Only the destination is compared, so repeated calls from ShowEye cost nothing while the control
// stays put.
void TStereo::UpdateOverlayLocked(TRect src, TRect dst) {
  if (FRightShown == nullptr || FPrimary == nullptr) return;
  {
    std::lock_guard lock(overlayMutex);
    if (IsEqual(dst, lastOverlayDest)) return;
    lastOverlayDest = dst;
  }
  DDOVERLAYFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dckDestColorkey.dwColorSpaceLowValue = FOverlayKey;
  fx.dckDestColorkey.dwColorSpaceHighValue = FOverlayKey;
  // KEYDESTOVERRIDE takes the destination key from `fx` instead of one set on the primary.
  FRightShown->UpdateOverlay(&src, FPrimary, &dst, DDOVER_SHOW | DDOVER_KEYDESTOVERRIDE | DDOVER_DDFX, &fx);
}

// Turns a colour into the pixel value the surface stores: a palette index at 8 bits, packed
// channels at 16, the RGB value otherwise. Returns 0 if the surface cannot be described.
DWORD TStereo::GetFillMask(IDirectDrawSurface4* surface, TColor color) {
  DDSURFACEDESC2 desc;
  if (!DescribeSurface(surface, desc)) return 0;
  const DWORD rgb = TColor2RGBA(color, 0);
  switch (desc.ddpfPixelFormat.dwRGBBitCount) {
    case 8:
      return GetNearestPaletteIndex(FControl->GetPalette(), TColor2RGBA(rgb, 0));
    case 16:
      return RGB2BitMask(desc.ddpfPixelFormat, rgb);
    default:
      return rgb;
  }
}

void TStereo::Clear(IDirectDrawSurface4* surface, TRect* area) {
  if (surface == nullptr) return;
  // The surface may be either eye's shown one, so both are marked.
  ShownDiffersEverywhere();
  ColorFill(surface, area, GetFillMask(surface, FControl->GetColor()), DDBLT_ASYNC);
}

// `eye` 0 clears the left, 1 the right, other values both. Bit 1 of `what` selects the shown
// surfaces, bit 2 the pages. A null area means everything.
void TStereo::Clear(int eye, int what, TRect* area) {
  if (FControl->D3Window == nullptr || FLeftShown == nullptr || FRightShown == nullptr) return;
  // With an overlay either surface may hold either eye's image.
  ShownDiffersEverywhere();
  DDSURFACEDESC2 desc;
  DescribeSurface(FLeftShown, desc);
  const unsigned w = desc.dwWidth;
  const unsigned h = desc.dwHeight;
  const int iw = static_cast<int>(w);
  const int ih = static_cast<int>(h);

  TRect a{0, 0, iw, ih};
  // In these modes an eye has half the height, and in mode 5 half the width, so the area is first
  // limited to one eye's share.
  if (FActiveMode == 1 || FActiveMode == 2) a = TRect{0, 0, iw, static_cast<int>(h / 2)};
  if (FActiveMode == 5) a = TRect{0, 0, static_cast<int>(w / 2), ih};
  if (area != nullptr) a = And(a, *area);

  TRect left{0, 0, iw, ih};
  TRect right = left;
  // Clips the area to where the shifted image lands, then moves it back into surface coordinates.
  // With a width of 1600 and FLeftDx 10, 0..1600 becomes 10..1600 and the fill covers 0..1590. The
  // narrowed area carries on into the right eye's step and the page fills.
  if ((what & 1) && eye != 1) {
    a = And(a, Move(left, FLeftDx, FLeftDy));
    left = Move(a, -FLeftDx, -FLeftDy);
  }
  if ((what & 1) && eye != 0) {
    a = And(a, Move(right, FRightDx, FRightDy));
    right = Move(a, -FRightDx, -FRightDy);
  }
  if (what & 1) {
    const DWORD value = GetFillMask(FLeftShown, FControl->GetColor());
    if (eye != 1) ColorFill(FLeftShown, &left, value, DDBLT_ASYNC);
    if (eye != 0) ColorFill(FRightShown, &right, value, DDBLT_ASYNC);
  }
  if (!(what & 2)) return;

  const DWORD value = FActiveMode == 4 ? 0 : GetFillMask(FLeftPage, FControl->GetColor());
  // Captures `a` by reference, so moving it between two calls moves the second fill.
  auto fill = [&](IDirectDrawSurface4* page) {
    if (page != nullptr) ColorFill(page, &a, value, DDBLT_ASYNC);
  };
  switch (FActiveMode) {
    case 0:
    case 3:
    case 4:
      if (eye != 1) fill(FLeftPage);
      if (eye != 0) fill(FRightPage);
      break;
    case 2:
      if (eye != 1) fill(FLeftPage);
      // Both eyes share the left page here: with a height of 1200, the left eye's 0..600 becomes
      // 600..1200 for the right.
      a = Move(a, 0, static_cast<int>(h / 2));
      if (eye != 0) fill(FLeftPage);
      break;
    case 5:
      if (eye != 1) fill(FLeftPage);
      a = Move(a, static_cast<int>(w / 2), 0);
      if (eye != 0) fill(FLeftPage);
      break;
    case 1:
      // Undoes the halving above, since the interlaced rows of both eyes span the full height:
      // 0..600 becomes 0..1200.
      a.bottom *= 2;
      if (eye != 1) fill(FLeftPage);
      break;
    default:
      break;
  }
}
