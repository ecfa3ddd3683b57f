/*
 * Builds Direct3D textures from bitmaps or from a computed alpha pattern and keeps them usable
 * across device changes. A load first releases what the texture held, then picks a format the
 * device enumerates, creates the surfaces, writes pixels into lpddsMemory, uploads them to
 * lpddsDevice through Restore and takes the handle; LoadMipMap fills the smaller levels after
 * that. The private steps only report failure, and Load, LoadMipMap and LoadAlpha release whatever
 * was half built. The static device events walk the shared list, so textures let go of one device
 * and are loaded again by name on the next.
 */
#include "d3d_texture.h"

#include "resource_trace.h"

#include <win32/gdi.h>
#include <win32/load_image.h>
#include <win32/module.h>

#include <algorithm>
#include <bit>
#include <utility>
#include <cstring>

namespace {

constexpr int kAlphaTextureSize = 128;
// Formats ChooseAlphaTexture passes over: DDPF_ALPHA, DDPF_FOURCC, DDPF_YUV,
// DDPF_ZPIXELS and DDPF_ZBUFFER.
constexpr DWORD kNotAlphaTexture = 0x2606;
// DDPF_PALETTEINDEXED1, 2, 4 and 8.
constexpr DWORD kPalettized = 0x1828;

void TexTrace(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  ResourceTrace("TEXTURE: ", format, args);
  va_end(args);
}

void TraceFormat(LPCSTR what, const DDPIXELFORMAT& pf) {
  const bool alpha = (pf.dwFlags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) != 0;
  const bool rgb = (pf.dwFlags & DDPF_RGB) != 0;
  const bool pal = (pf.dwFlags & (DDPF_PALETTEINDEXED4 | DDPF_PALETTEINDEXED8)) != 0;
  TexTrace("%s: %d %s%s%s %08X %08X %08X %08X", what, pf.dwRGBBitCount, alpha ? "ALPHA" : "", rgb ? "RGB" : "",
           pal ? "PAL" : "", pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask, pf.dwRGBAlphaBitMask);
}

// An all-zero record stands for "nothing chosen yet". An accepted format cannot be mistaken for
// it, since the filters demand DDPF_RGB or a palette flag.
bool Chosen(const DDPIXELFORMAT& pf) {
  static const DDPIXELFORMAT none{};
  return std::memcmp(&pf, &none, sizeof pf) != 0;
}

// The state of ChooseTexture's enumeration.
struct TextureSearch {
  DWORD wanted;
  DDPIXELFORMAT chosen;
};

// What passes the filters is either palettized with exactly 8 bits or RGB with more, and never has
// alpha. With 24 bits wanted and 16, 32, 24 offered in that order, 16 is taken as the first, 32
// replaces it because 8 is less than 16 - 24 wrapped to 4294967288, and 24 replaces 32 with a
// difference of 0. Returning D3DENUMRET_OK for skipped formats too keeps the enumeration running
// to its end.
HRESULT FindTexture(LPDDPIXELFORMAT pf, LPVOID context) {
  auto& search = *static_cast<TextureSearch*>(context);
  TraceFormat("FindTexture", *pf);
  const DWORD flags = pf->dwFlags, bits = pf->dwRGBBitCount;
  if (flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) return D3DENUMRET_OK;
  const bool palettized = (flags & (DDPF_PALETTEINDEXED4 | DDPF_PALETTEINDEXED8)) != 0;
  if (bits <= 8 && !palettized) return D3DENUMRET_OK;
  if (bits > 8 && !(flags & DDPF_RGB)) return D3DENUMRET_OK;
  if (bits < 8) return D3DENUMRET_OK;
  // Unsigned differences: a choice below the wanted depth gives way to any
  // format at or above it; a tie keeps the earlier format.
  if (!Chosen(search.chosen) ||
      (bits >= search.wanted && bits - search.wanted < search.chosen.dwRGBBitCount - search.wanted))
    search.chosen = *pf;
  return D3DENUMRET_OK;
}

// The context is a bare DDPIXELFORMAT here, since there is no wanted depth: the deepest format
// wins, and the strict comparison keeps the earlier of two equally deep ones.
HRESULT FindAlphaTexture(LPDDPIXELFORMAT pf, LPVOID context) {
  auto& chosen = *static_cast<DDPIXELFORMAT*>(context);
  TraceFormat("FindTexture", *pf);
  const DWORD flags = pf->dwFlags;
  if (flags & kNotAlphaTexture) return D3DENUMRET_OK;
  if (!(flags & DDPF_RGB) || !(flags & DDPF_ALPHAPIXELS)) return D3DENUMRET_OK;
  if ((flags & kPalettized) || pf->dwRGBBitCount < 8) return D3DENUMRET_OK;
  if (!Chosen(chosen) || pf->dwRGBBitCount > chosen.dwRGBBitCount) chosen = *pf;
  return D3DENUMRET_OK;
}

DDSURFACEDESC2 TextureDesc(const DDPIXELFORMAT& format, DWORD width, DWORD height) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  desc.ddpfPixelFormat = format;
  desc.dwWidth = width;
  desc.dwHeight = height;
  return desc;
}

// A bitmap file as a DIB section; null when it cannot be read.
HBITMAP LoadBitmapFile(const char* name) {
  // The DIB section matters: CreatePaletteFromBitmap reads the colour table with GetDIBColorTable,
  // which works only on such bitmaps.
  return static_cast<HBITMAP>(LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

// A bitmap resource of the program, or else the file of that name.
HBITMAP LoadBitmapResourceOrFile(const char* name) {
  HBITMAP bitmap =
      static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  return bitmap != nullptr ? bitmap : LoadBitmapFile(name);
}

BITMAP Describe(HBITMAP bitmap) {
  BITMAP bm{};
  GetObjectA(bitmap, sizeof bm, &bm);
  return bm;
}

bool SizeIs(IDirectDrawSurface4* surface, const BITMAP& bm) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  return SUCCEEDED(surface->GetSurfaceDesc(&desc)) && desc.dwWidth == static_cast<DWORD>(bm.bmWidth) &&
         desc.dwHeight == static_cast<DWORD>(bm.bmHeight);
}

template <class T>
void ReleaseAndClear(T*& object) {
  if (object != nullptr) std::exchange(object, nullptr)->Release();
}

// Where a channel mask lies: its lowest bit and its width. False for a mask
// that is not one run of at most 8 bits.
bool MaskRun(DWORD mask, int* shift, int* width) {
  // An absent channel is accepted with width 0, which makes it add nothing to a pixel. It must
  // leave here, because countr_zero of 0 is 32 and shifting a DWORD by that much is undefined.
  if (mask == 0) {
    *shift = *width = 0;
    return true;
  }
  *shift = std::countr_zero(mask);
  *width = std::popcount(mask);
  return *width <= 8 && (mask >> *shift) == (1u << *width) - 1;
}

}  // namespace

// Goes from the render target to its DirectDraw object and asks that for IDirectDraw4. Each
// interface obtained on the way is released again, so callers get a borrowed pointer and must not
// release it.
IDirectDraw4* GetDDFromDevice(IDirect3DDevice3* device) {
  if (device == nullptr) return nullptr;
  IDirectDrawSurface4* target = nullptr;
  if (FAILED(device->GetRenderTarget(&target)) || target == nullptr) return nullptr;
  IUnknown* owner = nullptr;
  const HRESULT got = target->GetDDInterface(reinterpret_cast<void**>(&owner));
  target->Release();
  if (FAILED(got) || owner == nullptr) return nullptr;
  IDirectDraw4* dd = nullptr;
  const HRESULT queried = owner->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&dd));
  owner->Release();
  if (FAILED(queried) || dd == nullptr) return nullptr;
  dd->Release();  // the device keeps DirectDraw alive
  return dd;
}

// The output is overwritten even when nothing fits; CreateSurfaces later rejects the all-zero
// format, so callers need no check of their own.
void ChooseTexture(IDirect3DDevice3* device, DWORD bitCount, DDPIXELFORMAT* format) {
  TextureSearch search{bitCount, {}};
  device->EnumTextureFormats(FindTexture, &search);
  *format = search.chosen;
  TraceFormat("ChooseTexture", *format);
}

bool ChooseAlphaTexture(IDirect3DDevice3* device, DDPIXELFORMAT* format) {
  DDPIXELFORMAT chosen{};
  device->EnumTextureFormats(FindAlphaTexture, &chosen);
  *format = chosen;
  if (!Chosen(chosen)) return false;
  TraceFormat("ChooseAlphaTexture", chosen);
  return true;
}

IDirectDrawPalette* CreatePaletteFromBitmap(IDirectDraw4* dd, HBITMAP bitmap) {
  RGBQUAD colors[256] = {};
  HDC dc = CreateCompatibleDC(nullptr);
  // GetDIBColorTable reads from the bitmap selected into a DC, so the bitmap goes into a temporary
  // one and is taken out again before that DC is deleted.
  HGDIOBJ old = SelectObject(dc, bitmap);
  const UINT count = GetDIBColorTable(dc, 0, 256, colors);
  SelectObject(dc, old);
  DeleteDC(dc);
  if (count == 0) return nullptr;
  PALETTEENTRY entries[256] = {};
  // Copied field by field because RGBQUAD stores blue first and PALETTEENTRY red first. Entries
  // past count stay black.
  for (UINT i = 0; i < count; ++i) entries[i] = {colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
  IDirectDrawPalette* palette = nullptr;
  if (FAILED(dd->CreatePalette(count <= 16 ? DDPCAPS_4BIT : DDPCAPS_8BIT, entries, &palette, nullptr)))
    return nullptr;
  return palette;
}

// ---- Life ---------------------------------------------------------------------

D3DTexture::D3DTexture(const char* name) {
  // The strict comparison leaves room for the terminating zero: 255 characters fit, 256 do not.
  if (name != nullptr && std::strlen(name) < kNameSize) std::strcpy(szBitmapName, name);
  list.push_back(this);
}

D3DTexture::~D3DTexture() {
  Release();
  std::erase(list, this);
}

// Both surface members hold a reference of their own even when they point to one surface, so
// releasing each is balanced. szBitmapName is kept, because AfterDeviceCreated loads by it.
// Calling this again on a released texture does nothing more.
void D3DTexture::Release() {
  TexTrace("D3DTexture::Release");
  ReleaseAndClear(lpddsMemory);
  ReleaseAndClear(lpddsDevice);
  ReleaseAndClear(lpPalette);
  hTexture = 0;
}

// ---- Loading ------------------------------------------------------------------

bool D3DTexture::CreateSurfaces(IDirectDraw4* dd, IDirect3DDevice3* device, DDSURFACEDESC2& desc, bool mipmap) {
  if (!Chosen(desc.ddpfPixelFormat)) return false;
  D3DDEVICEDESC hardware{}, software{};
  hardware.dwSize = software.dwSize = sizeof(D3DDEVICEDESC);
  if (FAILED(device->GetCaps(&hardware, &software))) return false;
  // A device without hardware support reports no colour model in its hardware description.
  const bool softwareDevice = hardware.dcmColorModel == 0;
  const DWORD chain = mipmap ? DDSCAPS_MIPMAP | DDSCAPS_COMPLEX : 0;
  // With DDSCAPS_ALLOCONLOAD the video memory is allocated only when the texture is loaded, which
  // happens in Restore.
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | chain |
                        (softwareDevice ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY | DDSCAPS_ALLOCONLOAD);
  if (FAILED(dd->CreateSurface(&desc, &lpddsDevice, nullptr))) return false;
  if (softwareDevice) {
    lpddsMemory = lpddsDevice;
    // The second member needs its own reference, since Release lets go of both.
    lpddsMemory->AddRef();
    return true;
  }
  // Reusing desc gives the memory surface the same size, format and mip chain as the device
  // surface, as the upload from one to the other requires.
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY | chain;
  return SUCCEEDED(dd->CreateSurface(&desc, &lpddsMemory, nullptr));
}

// Needs both surfaces, so it runs after CreateSurfaces. lpPalette is stored before it is attached,
// so that Release frees it if SetPalette fails.
bool D3DTexture::UsePaletteOf(IDirectDraw4* dd, HBITMAP bitmap, const DDPIXELFORMAT& format) {
  if (format.dwRGBBitCount > 8) return true;
  lpPalette = CreatePaletteFromBitmap(dd, bitmap);
  if (lpPalette == nullptr) return true;  // a bitmap without colour table: no palette
  return SUCCEEDED(lpddsDevice->SetPalette(lpPalette)) && SUCCEEDED(lpddsMemory->SetPalette(lpPalette));
}

// GetHandle belongs to IDirect3DTexture2 and wants an IDirect3DDevice2, so both are queried and
// released again on every path. The handle depends on the device, which is why
// AdjustHandleForDevice calls this again for another one.
bool D3DTexture::TakeHandle(IDirect3DDevice3* device) {
  IDirect3DTexture2* texture = nullptr;
  IDirect3DDevice2* device2 = nullptr;
  bool taken = false;
  if (SUCCEEDED(lpddsDevice->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&texture))) &&
      SUCCEEDED(device->QueryInterface(IID_IDirect3DDevice2, reinterpret_cast<void**>(&device2))))
    taken = SUCCEEDED(texture->GetHandle(device2, &hTexture));
  if (texture != nullptr) texture->Release();
  if (device2 != nullptr) device2->Release();
  return taken;
}

bool D3DTexture::MakeFromBitmap(IDirectDraw4* dd, IDirect3DDevice3* device, HBITMAP bitmap, int colorKey,
                                int levels, DDPIXELFORMAT* chosen) {
  const BITMAP bm = Describe(bitmap);
  DDPIXELFORMAT format{};
  ChooseTexture(device, bm.bmBitsPixel, &format);
  if (chosen != nullptr) *chosen = format;
  DDSURFACEDESC2 desc = TextureDesc(format, static_cast<DWORD>(bm.bmWidth), static_cast<DWORD>(bm.bmHeight));
  const bool mipmap = levels > 0;
  if (mipmap) {
    desc.dwFlags |= DDSD_MIPMAPCOUNT;
    desc.dwMipMapCount = static_cast<DWORD>(levels);
  }
  // The order counts: the surfaces must exist before anything is set on them, and the palette must
  // be attached before Copy so that GDI matches colours against it. The first failing step ends
  // the chain, and the caller cleans up.
  return CreateSurfaces(dd, device, desc, mipmap) && (colorKey == -1 || SetColorKey(colorKey)) &&
         UsePaletteOf(dd, bitmap, format) && Copy(bitmap) && TakeHandle(device);
}

int D3DTexture::Load(IDirect3DDevice3* device, const char* name, int colorKey) {
  TexTrace("D3DTexture::Load(%s)", name != nullptr ? name : "");
  // Whatever the texture held goes first, so that a failure leaves it released.
  Release();
  if (name == nullptr || std::strlen(name) >= kNameSize) return 0;  // a cut name would open another file
  // AfterDeviceCreated passes szBitmapName itself, and strcpy onto its own source is undefined.
  // The name is stored before the file is read, so a file that cannot be loaded is still
  // remembered for the next device.
  if (name != szBitmapName) std::strcpy(szBitmapName, name);
  IDirectDraw4* dd = GetDDFromDevice(device);
  if (dd == nullptr) return 0;
  HBITMAP bitmap = LoadBitmapFile(name);
  if (bitmap == nullptr) {
    TexTrace("D3DTexture::Load: cannot read the bitmap %s", name);
    return 0;
  }
  const bool loaded = MakeFromBitmap(dd, device, bitmap, colorKey, 0, nullptr);
  DeleteObject(bitmap);
  if (!loaded) {
    Release();
    return 0;
  }
  return 1;
}

// MakeFromBitmap creates the whole chain and fills level 0; the loop then walks down the memory
// chain and fills one level per image.
int D3DTexture::LoadMipMap(IDirect3DDevice3* device, const char* const* names, int levels, int colorKey) {
  Release();
  if (names == nullptr || levels < 1) return 0;
  IDirectDraw4* dd = GetDDFromDevice(device);
  if (dd == nullptr) return 0;
  HBITMAP image = LoadBitmapResourceOrFile(names[0]);
  if (image == nullptr) return 0;
  DDPIXELFORMAT format{};
  bool loaded = MakeFromBitmap(dd, device, image, colorKey, levels, &format);
  DeleteObject(image);

  // The extra reference lets the loop release each level it leaves in the same way, including the
  // first, without taking away the one lpddsMemory holds.
  IDirectDrawSurface4* level = lpddsMemory;
  if (level != nullptr) level->AddRef();
  for (int i = 1; loaded && i < levels; ++i) {
    image = LoadBitmapResourceOrFile(names[i]);
    IDirectDrawSurface4* next = nullptr;
    DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
    // Asks the current level for the next smaller one. If the image is missing the call is skipped
    // and next stays null, so level becomes null and the following steps are short-circuited. With
    // a 64 x 64 first image, names[1] must be 32 x 32.
    loaded = image != nullptr && SUCCEEDED(level->GetAttachedSurface(&caps, &next));
    ReleaseAndClear(level);
    level = next;
    // Nothing is stretched: an image of another size would leave old texels.
    loaded = loaded && SizeIs(level, Describe(image));
    if (loaded && format.dwRGBBitCount <= 8) {
      IDirectDrawPalette* palette = CreatePaletteFromBitmap(dd, image);
      if (palette != nullptr) {
        // Each level is a surface of its own and needs its own palette. The surface holds a
        // reference to it, so the local one can go.
        loaded = SUCCEEDED(level->SetPalette(palette));
        palette->Release();
      }
    }
    loaded = loaded && Copy(image, level);
    if (image != nullptr) DeleteObject(image);
  }
  ReleaseAndClear(level);
  if (!loaded) {
    Release();
    return 0;
  }
  return 1;
}

int D3DTexture::LoadAlpha(IDirect3DDevice3* device) {
  TexTrace("D3DTexture::LoadAlpha");
  Release();
  IDirectDraw4* dd = GetDDFromDevice(device);
  if (dd == nullptr) return 0;
  DDPIXELFORMAT format{};
  if (!ChooseAlphaTexture(device, &format)) return 0;
  DDSURFACEDESC2 desc = TextureDesc(format, kAlphaTextureSize, kAlphaTextureSize);
  // CreateDefaultAlpha writes only to the memory surface, so Restore must follow to bring the
  // pattern to the device surface.
  if (!CreateSurfaces(dd, device, desc, false) || !CreateDefaultAlpha() || !Restore() || !TakeHandle(device)) {
    Release();
    return 0;
  }
  return 1;
}

// Computes two ramps, a growing downwards and b growing to the right, mixes them into four 8-bit
// channels and packs these by the surface's own masks. It does not upload.
int D3DTexture::CreateDefaultAlpha() {
  TexTrace("D3DTexture::CreateDefaultAlpha");
  if (lpddsMemory == nullptr) return 0;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  if (FAILED(lpddsMemory->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return 0;
  const DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
  const DWORD bits = pf.dwRGBBitCount;
  const DWORD masks[4] = {pf.dwRGBAlphaBitMask, pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask};
  int shift[4], width[4];
  bool usable = (pf.dwFlags & DDPF_ALPHAPIXELS) && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  // Once a mask fails, the remaining shifts and widths stay unset; the early return below keeps
  // them from being read.
  for (int c = 0; c < 4; ++c) usable = usable && MaskRun(masks[c], &shift[c], &width[c]);
  if (!usable) {
    lpddsMemory->Unlock(nullptr);
    return 0;
  }
  const int w = static_cast<int>(desc.dwWidth), h = static_cast<int>(desc.dwHeight);
  const int bytes = static_cast<int>(bits / 8);
  auto* row = static_cast<BYTE*>(desc.lpSurface);
  // Rows are lPitch bytes apart, which can be more than width times pixel size.
  for (int y = 0; y < h; ++y, row += desc.lPitch) {
    const DWORD a = static_cast<DWORD>(static_cast<double>(y) / h * 255.0);
    for (int x = 0; x < w; ++x) {
      const DWORD b = static_cast<DWORD>(static_cast<double>(x) / w * 255.0);
      // In the order of masks: alpha, red, green, blue. At (0, 0) they are 0, 0, 127, 127; at
      // (127, 127) of a 128 x 128 surface a and b are 253, giving 253, 253, 127, 127.
      const DWORD channel[4] = {((a + b) >> 1) & 0xFF, ((a + b) >> 1) & 0xFF, ((255 - b + a) >> 1) & 0xFF,
                                ((255 - a + b) >> 1) & 0xFF};
      DWORD value = 0;
      // Keeps the top bits of each channel and moves them to their mask. With 4 bits per channel
      // and alpha highest, 253, 253, 127, 127 becomes 0xFF77.
      for (int c = 0; c < 4; ++c) value |= (channel[c] >> (8 - width[c])) << shift[c];
      // Written byte by byte, lowest first, so that one loop serves 1 to 4 bytes per pixel, 3
      // included.
      for (int i = 0; i < bytes; ++i) row[x * bytes + i] = static_cast<BYTE>(value >> (8 * i));
    }
  }
  lpddsMemory->Unlock(nullptr);
  return 1;
}

int D3DTexture::SetColorKey(int key) {
  if (lpddsDevice == nullptr) return 0;
  // Equal low and high values make the key a single pixel value, not a range.
  DDCOLORKEY colorKey{static_cast<DWORD>(key), static_cast<DWORD>(key)};
  lpddsDevice->SetColorKey(DDCKEY_SRCBLT, &colorKey);
  return 1;
}

// ---- Pixels -----------------------------------------------------------------------

int D3DTexture::CopyRect(HBITMAP bitmap, IDirectDrawSurface4* surface, int x, int y, int width, int height) {
  TexTrace("D3DTexture::Copy");
  if (surface == nullptr || bitmap == nullptr) return 0;
  HDC source = CreateCompatibleDC(nullptr);
  // A bitmap that another DC holds cannot be selected: nothing is copied,
  // and the copy says so.
  HGDIOBJ old = SelectObject(source, bitmap);
  int result = 0;
  HDC target = nullptr;
  if (old != nullptr && SUCCEEDED(surface->GetDC(&target))) {
    const BOOL copied = BitBlt(target, 0, 0, width, height, source, x, y, SRCCOPY);
    // The surface stays locked while its DC is out, so the DC goes back before Restore reads the
    // surface.
    surface->ReleaseDC(target);
    result = copied ? Restore() : 0;
  }
  // Deselecting frees the bitmap, so that the caller can select or delete it afterwards.
  if (old != nullptr) SelectObject(source, old);
  DeleteDC(source);
  return result;
}

int D3DTexture::Copy(HBITMAP bitmap) {
  const BITMAP bm = Describe(bitmap);
  return CopyRect(bitmap, lpddsMemory, 0, 0, bm.bmWidth, bm.bmHeight);
}

int D3DTexture::Copy(HBITMAP bitmap, RECT& r) {
  // The added 1 counts the right and bottom edges, unlike the usual GDI rectangle: left 10 and
  // right 19 copy 10 columns.
  return CopyRect(bitmap, lpddsMemory, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
}

int D3DTexture::Copy(HBITMAP bitmap, IDirectDrawSurface4* surface) {
  const BITMAP bm = Describe(bitmap);
  return CopyRect(bitmap, surface, 0, 0, bm.bmWidth, bm.bmHeight);
}

int D3DTexture::Restore() {
  TexTrace("D3DTexture::Restore");
  if (lpddsMemory == nullptr || lpddsDevice == nullptr) return 0;
  // With one shared surface the pixels are already where the device samples them, so there is
  // nothing to upload.
  if (lpddsMemory == lpddsDevice) return 1;
  // A lost surface has to get its memory back before Load can write to it.
  if (FAILED(lpddsDevice->Restore())) return 0;
  IDirect3DTexture2* device = nullptr;
  IDirect3DTexture2* memory = nullptr;
  bool loaded = false;
  if (SUCCEEDED(lpddsDevice->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&device))) &&
      SUCCEEDED(lpddsMemory->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&memory))))
    loaded = SUCCEEDED(device->Load(memory));
  if (device != nullptr) device->Release();
  if (memory != nullptr) memory->Release();
  return loaded;
}

// ---- Device events ------------------------------------------------------------------

void D3DTexture::AfterDeviceCreated(const GraphInfo& gi) {
  for (D3DTexture* texture : list) {
    if (texture == nullptr) continue;
    texture->Load(gi.D3DDevice, texture->szBitmapName, -1);
    texture->Restore();
    // A failed Load leaves no memory surface, so Reloaded runs only for a texture that has
    // surfaces to write to.
    if (texture->lpddsMemory != nullptr) texture->Reloaded();
  }
}

void D3DTexture::BeforeDeviceDestroyed(const GraphInfo&) {
  for (D3DTexture* texture : list)
    if (texture != nullptr) texture->Release();
}

// Also gives 0 when a handle cannot be taken. Textures earlier in the list have the new device's
// handles by then, so a 0 can leave the list mixed.
int D3DTexture::AdjustHandleForDevice(IDirect3DDevice3* device) {
  if (device == nullptr) return 1;
  for (D3DTexture* texture : list) {
    if (texture == nullptr) continue;
    if (texture->lpddsDevice == nullptr || !texture->TakeHandle(device)) return 0;
  }
  return 1;
}
