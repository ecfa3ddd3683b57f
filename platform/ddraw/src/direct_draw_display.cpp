// The display as the DirectDraw object reports and changes it: capabilities,
// video memory, display modes and the vertical blank.
#include "adapter.h"
#include "bookkeeping.h"
#include "descriptions.h"
#include "direct_draw.h"
#include "pixel_formats.h"
#include "surface.h"

#include <ddraw/display_adapter.h>
#include <win32/gdi_blit.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace ddraw {
namespace {

// The one rate that is reported, accepted by SetDisplayMode and used to time the vertical blank.
constexpr DWORD kRefreshRate = 60;
constexpr int kMaxModeSide = 16384;

// The modes offered besides the current one.
constexpr int kStandardSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 1024}, {1600, 1200}};
// Serves both as the depths offered for each size and as the depths SetDisplayMode accepts.
constexpr int kDepths[] = {8, 16, 24, 32};

// Saturates instead of dropping high bits: 6 GiB is reported as 4294967295, where a plain cast
// would give 2147483648.
DWORD Clamp32(std::uint64_t value) { return static_cast<DWORD>(std::min<std::uint64_t>(value, 0xFFFFFFFFu)); }

void FillCaps(DDCAPS* caps, bool driver) {
  // Remembered because the answer is built in a full-size record and only this many bytes are
  // copied back. A caller with an older, shorter record gets the leading part, with its own size
  // in it.
  const DWORD size = caps->dwSize;
  DDCAPS full{};
  full.dwSize = size;
  // Overlays are reported for the driver only; the emulation record leaves all overlay fields and
  // the video memory figures at zero.
  const bool overlays = driver && OverlaysSupported();
  full.dwCaps = DDCAPS_BLT | DDCAPS_BLTCOLORFILL | DDCAPS_BLTDEPTHFILL | DDCAPS_BLTSTRETCH | DDCAPS_COLORKEY |
                DDCAPS_CANCLIP | DDCAPS_CANCLIPSTRETCHED | DDCAPS_CANBLTSYSMEM | DDCAPS_PALETTE | DDCAPS_GDI |
                DDCAPS_3D;
  if (overlays) full.dwCaps |= DDCAPS_OVERLAY | DDCAPS_OVERLAYSTRETCH | DDCAPS_OVERLAYCANTCLIP;
  full.dwCKeyCaps = DDCKEYCAPS_SRCBLT | DDCKEYCAPS_SRCBLTCLRSPACE | DDCKEYCAPS_DESTBLT | DDCKEYCAPS_DESTBLTCLRSPACE;
  if (overlays)
    full.dwCKeyCaps |= DDCKEYCAPS_DESTOVERLAY | DDCKEYCAPS_DESTOVERLAYCLRSPACE | DDCKEYCAPS_DESTOVERLAYONEACTIVE;
  full.dwFXCaps = DDFXCAPS_BLTSHRINKX | DDFXCAPS_BLTSHRINKY | DDFXCAPS_BLTSTRETCHX | DDFXCAPS_BLTSTRETCHY;
  full.dwPalCaps = DDPCAPS_1BIT | DDPCAPS_2BIT | DDPCAPS_4BIT | DDPCAPS_8BIT | DDPCAPS_PRIMARYSURFACE |
                   DDPCAPS_ALLOW256;
  full.dwZBufferBitDepths = DDBD_16 | DDBD_24 | DDBD_32;
  if (driver) {
    full.dwVidMemTotal = Clamp32(VideoMemory::Total());
    full.dwVidMemFree = Clamp32(VideoMemory::Free());
  }
  if (overlays) {
    full.dwMaxVisibleOverlays = 1;
    // Taken after the adapter queries above have returned and dropped their own mutex, and held
    // only to the end of this block.
    std::lock_guard lock(Bookkeeping());
    full.dwCurrVisibleOverlays = static_cast<DWORD>(CountShownOverlaysLocked());
    full.dwMinOverlayStretch = 1;       // thousandths: any shrinking
    full.dwMaxOverlayStretch = 100000;  // and up to a hundred times
  }
  // The raster operations of DDBLT_ROP: SRCCOPY, BLACKNESS and WHITENESS.
  for (DWORD rop : {DWORD{SRCCOPY}, DWORD{BLACKNESS}, DWORD{WHITENESS}}) {
    // The operation's code is in bits 16 to 23, and each code has one bit in an array of 32-bit
    // words. SRCCOPY, 0x00CC0020, gives 204: word 6, bit 12. WHITENESS gives 255: word 7, bit 31.
    const DWORD index = (rop >> 16) & 0xFF;
    full.dwRops[index / 32] |= 1u << (index % 32);
  }
  full.ddsOldCaps.dwCaps = full.ddsCaps.dwCaps =
      DDSCAPS_PRIMARYSURFACE | DDSCAPS_OFFSCREENPLAIN | DDSCAPS_FLIP | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER |
      DDSCAPS_COMPLEX | DDSCAPS_VISIBLE | DDSCAPS_SYSTEMMEMORY | DDSCAPS_ZBUFFER | DDSCAPS_TEXTURE |
      DDSCAPS_3DDEVICE | DDSCAPS_MIPMAP | DDSCAPS_PALETTE | DDSCAPS_ALLOCONLOAD |
      (driver ? DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM : 0) | (overlays ? DDSCAPS_OVERLAY : 0);
  // Blits between memories work the same as within one.
  full.dwSVBCaps = full.dwVSBCaps = full.dwSSBCaps = full.dwCaps & (DDCAPS_BLT | DDCAPS_BLTSTRETCH | DDCAPS_COLORKEY);
  full.dwSVBCKeyCaps = full.dwVSBCKeyCaps = full.dwSSBCKeyCaps = DDCKEYCAPS_SRCBLT | DDCKEYCAPS_DESTBLT;
  full.dwSVBFXCaps = full.dwVSBFXCaps = full.dwSSBFXCaps = full.dwFXCaps;
  // These copies must follow the loop that sets the operation bits, or they would be empty.
  std::memcpy(full.dwSVBRops, full.dwRops, sizeof(full.dwRops));
  std::memcpy(full.dwVSBRops, full.dwRops, sizeof(full.dwRops));
  std::memcpy(full.dwSSBRops, full.dwRops, sizeof(full.dwRops));
  // Writes `size` bytes from a record of sizeof(DDCAPS), so the size must have passed
  // ValidCapsSize first.
  std::memcpy(caps, &full, size);
}

// Accepts the current record and two older sizes; GetCaps checks this before FillCaps relies on
// it.
bool ValidCapsSize(DWORD size) { return size == sizeof(DDCAPS) || size == kDdCapsSizeDx5 || size == kDdCapsSizeDx3; }

std::vector<win32::ScreenMode> OfferedModes() {
  const win32::ScreenMode current = win32::GetScreenMode();
  std::vector<win32::ScreenMode> modes;
  auto add = [&](int w, int h, int bits) {
    // Starting from the current mode keeps whatever else the mode record holds beyond size and
    // depth.
    win32::ScreenMode m = current;
    m.width = w;
    m.height = h;
    m.bitsPerPixel = bits;
    // Drops duplicates. Six standard sizes at four depths make 24 modes; a current size of
    // 1024x768 adds none, while 1366x768 adds four.
    for (const auto& known : modes)
      if (known.width == w && known.height == h && known.bitsPerPixel == bits) return;
    modes.push_back(m);
  };
  for (const auto& size : kStandardSizes)
    for (int bits : kDepths) add(size[0], size[1], bits);
  for (int bits : kDepths) add(current.width, current.height, bits);
  return modes;
}

// Tests only the fields whose flags the filter sets; without a filter every mode passes.
bool Matches(const DDSURFACEDESC2* filter, const DDSURFACEDESC2& mode) {
  if (filter == nullptr) return true;
  if ((filter->dwFlags & DDSD_WIDTH) && filter->dwWidth != mode.dwWidth) return false;
  if ((filter->dwFlags & DDSD_HEIGHT) && filter->dwHeight != mode.dwHeight) return false;
  // The formats are compared by bit count alone, so differing colour masks don't matter.
  if ((filter->dwFlags & DDSD_PIXELFORMAT) &&
      filter->ddpfPixelFormat.dwRGBBitCount != mode.ddpfPixelFormat.dwRGBBitCount)
    return false;
  if ((filter->dwFlags & DDSD_REFRESHRATE) && filter->dwRefreshRate != mode.dwRefreshRate) return false;
  return true;
}

// Integer division gives 16666666 ns. The blank is a twentieth of that, 833333 ns, and so begins
// 15833333 ns into each refresh.
std::chrono::nanoseconds RefreshPeriod() { return std::chrono::nanoseconds(1'000'000'000 / kRefreshRate); }

// Time since the start of the current refresh; refreshes start at whole
// periods of the steady clock.
std::chrono::nanoseconds IntoRefresh() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now) % RefreshPeriod();
}

// The blank lasts the last twentieth of each refresh.
std::chrono::nanoseconds BlankStart() { return RefreshPeriod() - RefreshPeriod() / 20; }

}  // namespace

void DescribeDisplayMode(const win32::ScreenMode& mode, DDSURFACEDESC2* desc) {
  *desc = DDSURFACEDESC2{};
  desc->dwSize = sizeof(DDSURFACEDESC2);
  desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  desc->dwWidth = static_cast<DWORD>(mode.width);
  desc->dwHeight = static_cast<DWORD>(mode.height);
  desc->lPitch = win32::DibStride(mode.width, mode.bitsPerPixel);
  desc->dwRefreshRate = kRefreshRate;
  desc->ddpfPixelFormat = FormatOfBuffer(mode.Format()).described;
}

HRESULT DirectDraw::GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) {
  if (driverCaps == nullptr && emulationCaps == nullptr) return DDERR_INVALIDPARAMS;
  // Both records are checked before either is filled, so a bad one leaves the other untouched.
  if ((driverCaps && !ValidCapsSize(driverCaps->dwSize)) || (emulationCaps && !ValidCapsSize(emulationCaps->dwSize)))
    return DDERR_INVALIDPARAMS;
  if (driverCaps) FillCaps(driverCaps, true);
  if (emulationCaps) FillCaps(emulationCaps, false);
  return DD_OK;
}

HRESULT DirectDraw::GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) {
  if (caps == nullptr || (total == nullptr && free == nullptr)) return DDERR_INVALIDPARAMS;
  // The budget covers video memory only, so a question about system memory has no answer here.
  if (caps->dwCaps & DDSCAPS_SYSTEMMEMORY) return DDERR_INVALIDCAPS;
  const bool nonLocal = caps->dwCaps & DDSCAPS_NONLOCALVIDMEM;  // there is no AGP memory
  // The total and the free amount are read in separate locked calls, so a reservation on another
  // thread can fall between them.
  if (total) *total = nonLocal ? 0 : Clamp32(VideoMemory::Total());
  if (free) *free = nonLocal ? 0 : Clamp32(VideoMemory::Free());
  return DD_OK;
}

HRESULT DirectDraw::GetDisplayMode(LPDDSURFACEDESC2 desc) {
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  DescribeDisplayMode(win32::GetScreenMode(), desc);
  return DD_OK;
}

HRESULT DirectDraw::GetDisplayMode(LPDDSURFACEDESC desc) {
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  DDSURFACEDESC2 wide;
  DescribeDisplayMode(win32::GetScreenMode(), &wide);
  Narrow(wide, desc);
  return DD_OK;
}

HRESULT DirectDraw::EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 filter, LPVOID context,
                                     LPDDENUMMODESCALLBACK2 callback) {
  if (callback == nullptr || (flags & ~static_cast<DWORD>(DDEDM_REFRESHRATES | DDEDM_STANDARDVGAMODES)) != 0)
    return DDERR_INVALIDPARAMS;
  if (filter != nullptr && filter->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  // The list is built before the first callback and no lock is held during the calls, so the
  // callback may use DirectDraw itself.
  for (const win32::ScreenMode& mode : OfferedModes()) {
    // Built anew for each mode, so anything the callback writes into it doesn't reach the next
    // one.
    DDSURFACEDESC2 desc;
    DescribeDisplayMode(mode, &desc);
    if (!Matches(filter, desc)) continue;
    if (callback(&desc, context) == DDENUMRET_CANCEL) break;
  }
  return DD_OK;
}

HRESULT DirectDraw::EnumDisplayModes(DWORD flags, LPDDSURFACEDESC filter, LPVOID context,
                                     LPDDENUMMODESCALLBACK callback) {
  if (callback == nullptr || (flags & ~static_cast<DWORD>(DDEDM_REFRESHRATES | DDEDM_STANDARDVGAMODES)) != 0)
    return DDERR_INVALIDPARAMS;
  if (filter != nullptr && filter->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  std::optional<DDSURFACEDESC2> wideFilter;
  // The filter is widened once so that Matches can compare new-style records; each match is then
  // narrowed for the callback.
  if (filter) wideFilter = Widen(*filter);
  for (const win32::ScreenMode& mode : OfferedModes()) {
    DDSURFACEDESC2 desc;
    DescribeDisplayMode(mode, &desc);
    if (!Matches(wideFilter ? &*wideFilter : nullptr, desc)) continue;
    DDSURFACEDESC narrow;
    Narrow(desc, &narrow);
    if (callback(&narrow, context) == DDENUMRET_CANCEL) break;
  }
  return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  // Zero leaves the refresh rate to the adapter.
  return SetDisplayMode(width, height, bitsPerPixel, 0, 0);
}

HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                                   DWORD flags) {
  if (flags != 0 && flags != DDSDM_STANDARDVGAMODE) return DDERR_INVALIDPARAMS;
  if (refreshRate != 0 && refreshRate != kRefreshRate) return DDERR_INVALIDMODE;
  // The range test comes before the casts to int further down, so width and height are known to
  // fit.
  if (width == 0 || height == 0 || width > static_cast<DWORD>(kMaxModeSide) ||
      height > static_cast<DWORD>(kMaxModeSide) ||
      std::find(std::begin(kDepths), std::end(kDepths), static_cast<int>(bitsPerPixel)) == std::end(kDepths))
    return DDERR_INVALIDMODE;
  // The screen is read before the lock is taken. Copying the mode keeps its other fields and
  // leaves `before` for the comparison below.
  win32::ScreenMode mode = win32::GetScreenMode();
  const win32::ScreenMode before = mode;
  mode.width = static_cast<int>(width);
  mode.height = static_cast<int>(height);
  mode.bitsPerPixel = static_cast<int>(bitsPerPixel);
  {
    std::lock_guard lock(Bookkeeping());
    // Needs a cooperative level without NORMAL, which SetCooperativeLevel grants only as exclusive
    // full screen.
    if (cooperation_ & DDSCL_NORMAL) return DDERR_NOEXCLUSIVEMODE;
    if (cooperation_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
    // Only the first change is remembered. Going from 1024x768 to 640x480 and then to 800x600
    // still restores 1024x768.
    if (!modeBefore_) modeBefore_ = before;
  }
  // Asking for the mode already in force succeeds without losing any surfaces.
  if (mode == before) return DD_OK;
  if (!win32::ResetScreen(mode)) return DDERR_INVALIDMODE;
  // Reached only when the screen has really changed; a refused mode leaves the surfaces as they
  // were.
  LoseAllSurfaces();
  return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode() {
  std::optional<win32::ScreenMode> mode;
  {
    std::lock_guard lock(Bookkeeping());
    mode = modeBefore_;
    // Read and cleared under one lock, so the next SetDisplayMode records a fresh starting mode
    // and the destructor doesn't reset the screen a second time.
    modeBefore_.reset();
  }
  // With nothing to restore, or the old mode already showing, the surfaces are not lost.
  if (!mode || *mode == win32::GetScreenMode()) return DD_OK;
  win32::ResetScreen(*mode);
  LoseAllSurfaces();
  return DD_OK;
}

HRESULT DirectDraw::WaitForVerticalBlank(DWORD flags, HANDLE event) {
  if (event != nullptr) return DDERR_INVALIDPARAMS;
  switch (flags) {
    case DDWAITVB_BLOCKBEGIN: {
      const auto into = IntoRefresh();
      const auto start = BlankStart();
      // At 10 ms into the refresh this sleeps about 5.8 ms. At 16 ms the blank has already begun,
      // so it waits about 16.5 ms for the next one.
      std::this_thread::sleep_for(into < start ? start - into : RefreshPeriod() - into + start);
      return DD_OK;
    }
    // Outside the blank this waits through the rest of the picture as well as the blank that
    // follows.
    case DDWAITVB_BLOCKEND:
      // The blank ends where the next refresh starts.
      std::this_thread::sleep_for(RefreshPeriod() - IntoRefresh());
      return DD_OK;
    case DDWAITVB_BLOCKBEGINEVENT: return DDERR_UNSUPPORTED;
    default: return DDERR_INVALIDPARAMS;
  }
}

HRESULT DirectDraw::GetVerticalBlankStatus(LPBOOL inVerticalBlank) {
  // The status is computed from the clock at the moment of the call, with the same boundary that
  // WaitForVerticalBlank uses.
  if (inVerticalBlank == nullptr) return DDERR_INVALIDPARAMS;
  *inVerticalBlank = IntoRefresh() >= BlankStart() ? TRUE : FALSE;
  return DD_OK;
}

}  // namespace ddraw
