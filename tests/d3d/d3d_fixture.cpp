/*
 * Gives the Direct3D tests a known screen and adapter, makers for surfaces, devices and viewports,
 * and conversion between 0xRRGGBB colours and raw pixels of a masked format. SetUp fixes the
 * environment before it creates the DirectDraw and Direct3D objects that the makers use; TearDown
 * releases them, checks that no video memory is still in use and goes back to the settings. The
 * makers report an unexpected result as a test failure but still return, so the reference they
 * give can be empty.
 */
#include "d3d_fixture.h"
#include "surface_pixel.h"

#include <bit>

namespace d3d_test {
namespace {

// Moves the masked field down and stretches it to 0..255, rounding to nearest. With mask 0xF800
// and raw 0x8000 the field is 16 of 31, giving (16 * 255 + 15) / 31 = 132. A zero mask leaves
// early, since it would mean a shift by 32 bits, which is undefined.
std::uint32_t Channel(std::uint32_t raw, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t max = mask >> shift;
  return (((raw & mask) >> shift) * 255 + max / 2) / max;
}

// The reverse of Channel: with mask 0xF800, 132 gives (132 * 31 + 127) / 255 = 16, shifted back to
// 0x8000.
std::uint32_t Scale(std::uint32_t value8, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t max = mask >> shift;
  return ((value8 * max + 127) / 255) << shift;
}

}  // namespace

// All alpha bits are set, so a packed pixel is opaque in formats that have alpha.
std::uint32_t Pack(const DDPIXELFORMAT& pf, std::uint32_t rgb) {
  return Scale((rgb >> 16) & 0xFF, pf.dwRBitMask) | Scale((rgb >> 8) & 0xFF, pf.dwGBitMask) |
         Scale(rgb & 0xFF, pf.dwBBitMask) | pf.dwRGBAlphaBitMask;
}

std::uint32_t RawAt(IDirectDrawSurface4* s, int x, int y) { return duopanel::test::RawPixelAt(s, x, y); }

std::uint32_t ColorAt(IDirectDrawSurface4* s, int x, int y) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  s->GetPixelFormat(&pf);
  const std::uint32_t raw = RawAt(s, x, y);
  return (Channel(raw, pf.dwRBitMask) << 16) | (Channel(raw, pf.dwGBitMask) << 8) | Channel(raw, pf.dwBBitMask);
}

// Rows are lPitch bytes apart, which can be more than the width needs. Only the low bytes of raw
// that fit the pixel are copied, and x and y are not checked, so they must lie inside the surface.
void Direct3DTest::Write(IDirectDrawSurface4* s, int x, int y, std::uint32_t raw) {
  DDSURFACEDESC2 d = Desc();
  ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  const int bytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount) / 8;
  std::memcpy(static_cast<BYTE*>(d.lpSurface) + y * d.lPitch + x * bytes, &raw, static_cast<std::size_t>(bytes));
  s->Unlock(nullptr);
}

void Direct3DTest::SetUp() {
  ASSERT_TRUE(win32::ResetScreen(win32::ScreenMode{64, 48, 32, 400, 300}));
  ddraw::OverrideAdapterCapabilities({4u << 20, false});
  d3d::UseOfferedFormatsFromSettings();
  Ref<IDirectDraw> dd1;
  ASSERT_EQ(DirectDrawCreate(nullptr, dd1.out(), nullptr), DD_OK);
  ASSERT_EQ(dd1->QueryInterface(IID_IDirectDraw4, dd_.outVoid()), DD_OK);
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  ASSERT_EQ(dd_->QueryInterface(IID_IDirect3D3, d3d_.outVoid()), DD_OK);
}

// Both interfaces go before the count is read, as they could keep surfaces alive. This also runs
// after a fatal failure in SetUp, when they may be empty.
void Direct3DTest::TearDown() {
  d3d_.reset();
  dd_.reset();
  EXPECT_EQ(ddraw::VideoMemoryInUse(), 0u) << "surfaces leaked";
  ddraw::UseAdapterCapabilitiesFromSettings();
  d3d::UseOfferedFormatsFromSettings();
}

Ref<IDirectDrawSurface4> Direct3DTest::Create(DDSURFACEDESC2 desc, HRESULT expected) {
  Ref<IDirectDrawSurface4> s;
  EXPECT_EQ(dd_->CreateSurface(&desc, s.out(), nullptr), expected);
  return s;
}

Ref<IDirectDrawSurface4> Direct3DTest::RenderTarget(int w, int h, const DDPIXELFORMAT& pf, DWORD memory) {
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
  d.dwWidth = static_cast<DWORD>(w);
  d.dwHeight = static_cast<DWORD>(h);
  d.ddpfPixelFormat = pf;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | memory;
  return Create(d);
}

Ref<IDirectDrawSurface4> Direct3DTest::ZBufferSurface(int w, int h, int bits, DWORD memory) {
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
  d.dwWidth = static_cast<DWORD>(w);
  d.dwHeight = static_cast<DWORD>(h);
  d.ddpfPixelFormat = ZBuffer(bits);
  d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | memory;
  return Create(d);
}

// The z-buffer has the target's size and memory, as the two are used together. The attachment
// holds its own reference, so the buffer outlives the local one.
Ref<IDirectDrawSurface4> Direct3DTest::TargetWithZ(int w, int h, const DDPIXELFORMAT& pf, int zBits, DWORD memory) {
  auto target = RenderTarget(w, h, pf, memory);
  auto z = ZBufferSurface(w, h, zBits, memory);
  if (target && z) {
    EXPECT_EQ(target->AddAttachedSurface(z.get()), DD_OK);
  }
  return target;
}

Ref<IDirect3DDevice3> Direct3DTest::Device(const GUID& kind, IDirectDrawSurface4* target, HRESULT expected) {
  Ref<IDirect3DDevice3> device;
  EXPECT_EQ(d3d_->CreateDevice(kind, target, device.out(), nullptr), expected);
  return device;
}

Ref<IDirect3DViewport3> Direct3DTest::ViewportOn(IDirect3DDevice3* device, int w, int h) {
  Ref<IDirect3DViewport3> viewport;
  EXPECT_EQ(d3d_->CreateViewport(viewport.out(), nullptr), D3D_OK);
  D3DVIEWPORT2 data = ViewportData(0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h));
  EXPECT_EQ(viewport->SetViewport2(&data), D3D_OK);
  EXPECT_EQ(device->AddViewport(viewport.get()), D3D_OK);
  // A viewport can become current only after AddViewport has put it on the device.
  EXPECT_EQ(device->SetCurrentViewport(viewport.get()), D3D_OK);
  return viewport;
}

}  // namespace d3d_test
