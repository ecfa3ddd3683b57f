// A DirectDraw surface: a rectangle of pixel memory with the state that
// DirectDraw keeps about it.
//
// One object answers both generations of the interface (IDirectDrawSurface
// and IDirectDrawSurface4) and shares one reference count between them.
// The primary surface's memory is the screen's buffer; every other surface
// owns a buffer of its own, in video memory (taken from the adapter's
// budget) or in system memory.
//
// Complex surfaces (a flipping chain, a mip-map chain) are made as a root
// with implicit surfaces attached to it. The root holds a reference to each
// of them; when the root goes, their memory goes with it, even if someone
// still holds a reference to one of them (that object then only reports
// DDERR_SURFACELOST).
#pragma once

#include "pixel_formats.h"

#include <ddraw/ddraw_interfaces.h>
#include <win32/pixel_buffer.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace ddraw {

class DirectDraw;
class Clipper;
class Palette;

// What a surface is, fixed when it is made.
struct SurfaceTraits {
  DWORD caps = 0;  // DDSCAPS_* as GetCaps reports them
  DWORD caps2 = 0;
  int width = 0;
  int height = 0;
  SurfaceFormat format;
  bool primary = false;
  bool implicit = false;            // part of a complex surface, made with its root
  std::uint64_t videoBytes = 0;     // taken from the video memory budget
  DWORD backBufferCount = 0;        // of a flipping chain's front
  DWORD mipMapCount = 0;            // levels from this one down, for mip-map levels
};

// Where the overlay shows, while it is shown.
struct OverlayPlacement {
  bool shown = false;
  RECT source{};
  RECT dest{};
  bool keyed = false;
  DDCOLORKEY key{};
};

class Surface final : public IDirectDrawSurface, public IDirectDrawSurface4 {
 public:
  // Takes one reference on `owner`; the new surface has one reference. The
  // caller enters it with Register once it is complete.
  Surface(DirectDraw* owner, SurfaceTraits traits, win32::PixelBufferPtr buffer);
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Our object behind an interface pointer; null for null or for an object
  // that is not a surface of this layer.
  static Surface* From(IUnknown* object);
  static Surface* From(IDirectDrawSurface* object);
  static Surface* From(IDirectDrawSurface4* object);

  IDirectDrawSurface* AsV1() { return this; }
  IDirectDrawSurface4* AsV4() { return this; }
  const SurfaceTraits& Traits() const { return traits_; }
  DirectDraw* Owner() const { return owner_; }

  // ---- For the rest of the layer (bookkeeping lock held) ----------------------
  void Register();
  // Joins `child` to this surface as an implicit attachment (the reference
  // passes to this surface); for back buffers `front` is the chain's front.
  void AttachImplicit(Surface* child, Surface* front);
  bool UsableLocked() const;
  win32::PixelBufferPtr BufferLocked() const { return buffer_; }
  Palette* PaletteLocked() const { return palette_; }
  void MarkLostLocked();
  bool IsLostLocked() const;
  bool IsOrphanedLocked() const { return orphaned_; }
  std::optional<DDCOLORKEY> KeyLocked(DWORD which) const;
  const OverlayPlacement& OverlayLocked() const { return overlay_; }
  // The surfaces of a flipping chain from the front, this one first.
  std::vector<Surface*> FlipChainLocked();
  void DescribeLocked(DDSURFACEDESC2* desc) const;
  // The palette's colours went into the pixel buffer; the screen needs them
  // realized as well when this is the primary.
  void TakePaletteColorsLocked(const std::vector<PALETTEENTRY>& entries);

  // Every live surface (bookkeeping lock held while the list is used).
  static std::vector<Surface*>& LiveLocked();

  // ---- IUnknown -------------------------------------------------------------------
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // ---- Both generations -------------------------------------------------------------
  HRESULT GetBltStatus(DWORD flags) override;
  HRESULT GetClipper(LPDIRECTDRAWCLIPPER* clipper) override;
  HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) override;
  HRESULT GetDC(HDC* hdc) override;
  HRESULT GetFlipStatus(DWORD flags) override;
  HRESULT GetOverlayPosition(LPLONG x, LPLONG y) override;
  HRESULT GetPalette(LPDIRECTDRAWPALETTE* palette) override;
  HRESULT GetPixelFormat(LPDDPIXELFORMAT format) override;
  HRESULT IsLost() override;
  HRESULT ReleaseDC(HDC hdc) override;
  HRESULT Restore() override;
  HRESULT SetClipper(LPDIRECTDRAWCLIPPER clipper) override;
  HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) override;
  HRESULT SetOverlayPosition(LONG x, LONG y) override;
  HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) override;

  // ---- IDirectDrawSurface -------------------------------------------------------------
  HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE surface) override;
  HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags, LPDDBLTFX fx) override;
  HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags) override;
  HRESULT DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE surface) override;
  HRESULT EnumAttachedSurfaces(LPVOID context, LPDDENUMSURFACESCALLBACK callback) override;
  HRESULT Flip(LPDIRECTDRAWSURFACE target, DWORD flags) override;
  HRESULT GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* surface) override;
  HRESULT GetCaps(LPDDSCAPS caps) override;
  HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) override;
  HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(LPVOID memory) override;
  HRESULT UpdateOverlay(LPRECT sourceRect, LPDIRECTDRAWSURFACE dest, LPRECT destRect, DWORD flags,
                        LPDDOVERLAYFX fx) override;

  // ---- IDirectDrawSurface4 ------------------------------------------------------------
  HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE4 surface) override;
  HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE4 source, LPRECT sourceRect, DWORD flags,
              LPDDBLTFX fx) override;
  HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE4 source, LPRECT sourceRect, DWORD flags) override;
  HRESULT DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE4 surface) override;
  HRESULT EnumAttachedSurfaces(LPVOID context, LPDDENUMSURFACESCALLBACK2 callback) override;
  HRESULT Flip(LPDIRECTDRAWSURFACE4 target, DWORD flags) override;
  HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE4* surface) override;
  HRESULT GetCaps(LPDDSCAPS2 caps) override;
  HRESULT GetDDInterface(LPVOID* directDraw) override;
  HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) override;
  HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(LPRECT rect) override;
  HRESULT UpdateOverlay(LPRECT sourceRect, LPDIRECTDRAWSURFACE4 dest, LPRECT destRect, DWORD flags,
                        LPDDOVERLAYFX fx) override;

 private:
  struct Attachment {
    Surface* surface;  // holds a reference
    bool implicit;
  };
  struct BlitRequest;

  ~Surface();
  void Destroy();
  // Frees the memory of an implicit surface whose root went.
  void OrphanLocked(std::vector<Surface*>* toRelease);

  HRESULT AttachExplicit(Surface* other);
  HRESULT DetachExplicit(DWORD flags, Surface* other);
  HRESULT FindAttached(DWORD caps, Surface** found);
  HRESULT BltCommon(LPRECT destRect, Surface* source, LPRECT sourceRect, DWORD flags, LPDDBLTFX fx);
  HRESULT BltFastCommon(DWORD x, DWORD y, Surface* source, LPRECT sourceRect, DWORD flags);
  HRESULT Transfer(const BlitRequest& request);
  // Marks this surface and `source` (may be null) idle again after a blit.
  void FinishTransfer(Surface* source);
  HRESULT FlipCommon(Surface* target, DWORD flags);
  HRESULT LockCommon(LPRECT rect, DDSURFACEDESC2* desc, DWORD flags);
  HRESULT UnlockCommon();
  HRESULT UpdateOverlayCommon(LPRECT sourceRect, Surface* dest, LPRECT destRect, DWORD flags, LPDDOVERLAYFX fx);

  DirectDraw* const owner_;
  const SurfaceTraits traits_;
  std::atomic<ULONG> references_{1};

  // Guarded by the bookkeeping lock.
  win32::PixelBufferPtr buffer_;
  std::vector<Attachment> attachments_;
  Surface* flipFront_ = nullptr;   // back buffers: the chain's front (no reference)
  Surface* root_ = nullptr;        // implicit surfaces: their root (no reference)
  Surface* dependentOf_ = nullptr; // explicitly attached to this surface (no reference)
  Palette* palette_ = nullptr;     // holds a reference
  Clipper* clipper_ = nullptr;     // holds a reference
  std::optional<DDCOLORKEY> destBltKey_, destOverlayKey_, srcBltKey_, srcOverlayKey_;
  bool lost_ = false;
  bool orphaned_ = false;
  bool locked_ = false;
  HDC dc_ = nullptr;
  int blitsInFlight_ = 0;
  OverlayPlacement overlay_;
};

}  // namespace ddraw

namespace ddraw {

// Overlays shown now by every surface (bookkeeping lock held).
int CountShownOverlaysLocked();
// Makes the scan-out ask for overlays (once per process).
void EnsureOverlayProvider();

}  // namespace ddraw
