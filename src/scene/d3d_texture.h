// D3DTexture: an immediate-mode texture. A texture surface the device
// samples from (lpddsDevice), a system-memory surface holding its pixels
// (lpddsMemory; the same surface on a software device), an optional palette
// and the Direct3D handle that materials and draw calls select it by.
//
// The surface format is chosen from what the device enumerates, by fixed
// rules (ChooseTexture for bitmaps, ChooseAlphaTexture for the generated
// alpha texture), and every format looked at and chosen is traced.
//
// Every texture is in D3DTexture::list from construction to destruction, so
// that a device change can reload (AfterDeviceCreated), release
// (BeforeDeviceDestroyed) or re-handle (AdjustHandleForDevice) all of them.
// A reload takes the texture's own bitmap name as one level without a
// colour key, whatever loaded it before.
//
// Every load failure leaves the texture released: no surfaces, no palette,
// handle 0.
//
// Threads: the control's thread only. The list takes no lock: no texture may
// be made or destroyed while a device event walks it.
#pragma once

#include <d3d/d3d.h>
#include <ddraw/ddraw.h>
#include <device/d3d_window.h>
#include <win32/types.h>

#include <vector>

class D3DTexture {
 public:
  // The name is only remembered; nothing is loaded. A name that does not fit
  // szBitmapName is not kept (the name stays empty).
  explicit D3DTexture(const char* name);
  virtual ~D3DTexture();
  D3DTexture(const D3DTexture&) = delete;
  D3DTexture& operator=(const D3DTexture&) = delete;

  // The bitmap file `name` as a texture for `device`; `colorKey` -1 for
  // none. 1 on success, 0 on failure (also for a name of 256 characters or
  // more, which leaves the name as it was).
  int Load(IDirect3DDevice3* device, const char* name, int colorKey);
  // A mip-mapped texture of `levels` levels: image i is the program's bitmap
  // resource names[i], or else the file of that name, and must have the size
  // of level i. The bitmap name does not change.
  int LoadMipMap(IDirect3DDevice3* device, const char* const* names, int levels, int colorKey);
  // A 128 x 128 texture of the deepest alpha format the device offers,
  // filled by CreateDefaultAlpha.
  int LoadAlpha(IDirect3DDevice3* device);
  // Fills the memory surface with the default alpha pattern.
  int CreateDefaultAlpha();

  // 0 without a device surface, else 1.
  int SetColorKey(int key);

  // New pixels from a GDI bitmap at (0, 0) of the memory surface, then
  // Restore. The rectangle form copies the part `r` of the bitmap, its right
  // and bottom edges included. The surface form copies the whole bitmap into
  // `surface` (a level of the memory chain). 0 without a memory surface or
  // when the surface gives no device context.
  int Copy(HBITMAP bitmap);
  int Copy(HBITMAP bitmap, RECT& r);
  int Copy(HBITMAP bitmap, IDirectDrawSurface4* surface);

  // Brings a lost device surface back and uploads the memory copy (all mip
  // levels) into it. 1 on success.
  int Restore();
  void Release();

  static void AfterDeviceCreated(const GraphInfo& gi);
  static void BeforeDeviceDestroyed(const GraphInfo& gi);
  // Takes every texture's handle for `device`. 0 at the first texture
  // without a device surface: the caller must reload them all. 1 for a null
  // device (nothing adjusted).
  static int AdjustHandleForDevice(IDirect3DDevice3* device);

  const char* GetBitmapName() const { return szBitmapName; }
  IDirectDrawSurface4* GetDeviceSurface() const { return lpddsDevice; }
  DWORD GetHandle() const { return hTexture; }
  void SetHandle(DWORD handle) { hTexture = handle; }

  // Every texture alive, in construction order.
  static inline std::vector<D3DTexture*> list;

 protected:
  // Called by AfterDeviceCreated once the texture was made again from its
  // bitmap name: a texture whose pixels come from elsewhere puts them back.
  virtual void Reloaded() {}

 private:
  static constexpr int kNameSize = 256;

  // Creates lpddsDevice (and a separate lpddsMemory on a hardware device)
  // from `desc`, whose caps are completed here; `mipmap` adds the chain caps.
  bool CreateSurfaces(IDirectDraw4* dd, IDirect3DDevice3* device, DDSURFACEDESC2& desc, bool mipmap);
  // The texture of `bitmap` (with `levels` 0 a plain texture, else level 0
  // of a mip-map chain of that many levels): the format ChooseTexture
  // gives (also into `chosen`, when asked), surfaces, the colour key (-1:
  // none), the bitmap's palette, its pixels and the handle.
  bool MakeFromBitmap(IDirectDraw4* dd, IDirect3DDevice3* device, HBITMAP bitmap, int colorKey, int levels,
                      DDPIXELFORMAT* chosen);
  // The palette of `bitmap` on both surfaces, for formats of 8 bits or less.
  bool UsePaletteOf(IDirectDraw4* dd, HBITMAP bitmap, const DDPIXELFORMAT& format);
  // hTexture for `device`.
  bool TakeHandle(IDirect3DDevice3* device);
  int CopyRect(HBITMAP bitmap, IDirectDrawSurface4* surface, int x, int y, int width, int height);

  IDirectDrawSurface4* lpddsMemory = nullptr;
  IDirectDrawSurface4* lpddsDevice = nullptr;
  IDirectDrawPalette* lpPalette = nullptr;
  DWORD hTexture = 0;
  char szBitmapName[kNameSize] = {};
};

// The DirectDraw object behind `device`'s render target, without a
// reference (the device keeps it alive); null when there is none.
IDirectDraw4* GetDDFromDevice(IDirect3DDevice3* device);
// The format ChooseTexture takes for a bitmap of `bitCount` bits on `device`
// (all zero when none fits).
void ChooseTexture(IDirect3DDevice3* device, DWORD bitCount, DDPIXELFORMAT* format);
// The deepest alpha format of `device`; false when it offers none.
bool ChooseAlphaTexture(IDirect3DDevice3* device, DDPIXELFORMAT* format);
// A palette of the bitmap's colour table (4-bit for 16 entries or fewer),
// null when the bitmap has none.
IDirectDrawPalette* CreatePaletteFromBitmap(IDirectDraw4* dd, HBITMAP bitmap);
