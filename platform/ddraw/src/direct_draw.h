// The DirectDraw object: the display as one program sees it. It makes
// surfaces, palettes and clippers, keeps the program's cooperative level and
// reports the adapter's capabilities and display modes.
//
// One object answers IDirectDraw and IDirectDraw4 with one reference count.
// Exclusive (full-screen) mode belongs to at most one object of the process
// at a time.
#pragma once

#include <ddraw/ddraw_interfaces.h>
#include <win32/screen.h>

#include <atomic>
#include <optional>

namespace ddraw {

class Surface;

class DirectDraw final : public IDirectDraw, public IDirectDraw4 {
 public:
  DirectDraw() = default;
  DirectDraw(const DirectDraw&) = delete;
  DirectDraw& operator=(const DirectDraw&) = delete;

  static DirectDraw* From(IUnknown* object);
  IDirectDraw* AsV1() { return this; }
  IDirectDraw4* AsV4() { return this; }

  // Bookkeeping lock held: a primary surface of this object went.
  void PrimaryGoneLocked();

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // ---- Both generations -------------------------------------------------------------
  HRESULT Compact() override;
  HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) override;
  HRESULT CreatePalette(DWORD caps, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                        IUnknown* outer) override;
  HRESULT FlipToGDISurface() override;
  HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) override;
  HRESULT GetVerticalBlankStatus(LPBOOL inVerticalBlank) override;
  HRESULT Initialize(GUID* driver) override;
  HRESULT RestoreDisplayMode() override;
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override;
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override;

  // ---- IDirectDraw ----------------------------------------------------------------------
  HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) override;
  HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC filter, LPVOID context,
                           LPDDENUMMODESCALLBACK callback) override;
  HRESULT GetDisplayMode(LPDDSURFACEDESC desc) override;
  HRESULT GetGDISurface(LPDIRECTDRAWSURFACE* surface) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;

  // ---- IDirectDraw4 ---------------------------------------------------------------------
  HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE4* surface, IUnknown* outer) override;
  HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 filter, LPVOID context,
                           LPDDENUMMODESCALLBACK2 callback) override;
  HRESULT GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) override;
  HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) override;
  HRESULT GetGDISurface(LPDIRECTDRAWSURFACE4* surface) override;
  HRESULT RestoreAllSurfaces() override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                         DWORD flags) override;
  HRESULT TestCooperativeLevel() override;

 private:
  ~DirectDraw();
  HRESULT CreateSurfaceCommon(const DDSURFACEDESC2& desc, Surface** surface);
  HRESULT FindGdiSurface(Surface** surface);

  std::atomic<ULONG> references_{1};
  // Guarded by the bookkeeping lock.
  DWORD cooperation_ = 0;  // DDSCL_* of the last successful SetCooperativeLevel; 0 before
  HWND window_ = nullptr;
  int primaries_ = 0;
  std::optional<win32::ScreenMode> modeBefore_;  // set by the first SetDisplayMode
};

// The display mode as a surface description (size, pitch, pixel format,
// refresh rate).
void DescribeDisplayMode(const win32::ScreenMode& mode, DDSURFACEDESC2* desc);

}  // namespace ddraw
