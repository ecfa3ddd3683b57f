// The way the system's textures reach a HAL device: a bitmap drawn through
// GDI into a system-memory copy, a video-memory texture made on load, the
// copy loaded into it, and its handle selected for drawing.
#include "d3d_fixture.h"

#include <win32/gdi.h>

namespace d3d_test {
namespace {

// A two-colour bitmap is taken through each stage on its way to the screen and checked by reading
// two pixels of the target. GDI copies it into a system-memory texture, Load copies that into a
// video-memory texture of the same size and format, and a quad over the whole target is drawn with
// that texture's handle. The order matters: the surface's DC is released before Load reads the
// surface, and the destination is restored before it is loaded.
class TextureUploadTest : public Direct3DTest {};

// A top-down 24-bit DIB section: left half red, right half blue.
HBITMAP TwoColourBitmap(int w, int h) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A negative height makes the DIB top-down, so row 0 is at the start of the bits.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The bitmap owns the memory that bits points to, and DeleteObject frees both.
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  // DIB rows are padded to a multiple of 4 bytes. For w = 8, (192 + 31) / 32 = 6 and 6 * 4 = 24
  // bytes.
  const int stride = ((w * 24 + 31) / 32) * 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* p = static_cast<BYTE*>(bits) + y * stride + 3 * x;
      p[0] = x < w / 2 ? 0 : 255;  // blue
      p[1] = 0;
      p[2] = x < w / 2 ? 255 : 0;  // red
    }
  return bitmap;
}

TEST_F(TextureUploadTest, ABitmapReachesTheHalDeviceThroughTheMemoryCopy) {
  auto target = TargetWithZ(32, 32, Rgb32(), 16, DDSCAPS_VIDEOMEMORY);
  auto device = Device(IID_IDirect3DHALDevice, target.get());
  auto viewport = ViewportOn(device.get(), 32, 32);

  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
  d.dwWidth = d.dwHeight = 8;
  d.ddpfPixelFormat = Rgb32();
  // With DDSCAPS_ALLOCONLOAD, the texture's video memory need not be allocated until Load.
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY | DDSCAPS_ALLOCONLOAD;
  auto onDevice = Create(d);
  // Only the caps change, so both surfaces have the same size and format, as Load requires.
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
  auto inMemory = Create(d);
  ASSERT_TRUE(onDevice && inMemory);

  HBITMAP bitmap = TwoColourBitmap(8, 8);
  ASSERT_NE(bitmap, nullptr);
  HDC memoryDC = CreateCompatibleDC(nullptr);
  // The former bitmap is kept so that it can be selected again below: a bitmap must not be deleted
  // while a DC has it selected.
  HGDIOBJ old = SelectObject(memoryDC, bitmap);
  HDC surfaceDC = nullptr;
  ASSERT_EQ(inMemory->GetDC(&surfaceDC), DD_OK);
  // GDI converts the 24-bit pixels to the surface's 32-bit format during the copy.
  EXPECT_TRUE(BitBlt(surfaceDC, 0, 0, 8, 8, memoryDC, 0, 0, SRCCOPY));
  ASSERT_EQ(inMemory->ReleaseDC(surfaceDC), DD_OK);
  SelectObject(memoryDC, old);
  DeleteDC(memoryDC);
  DeleteObject(bitmap);

  Ref<IDirect3DTexture2> source, texture;
  ASSERT_EQ(inMemory->QueryInterface(IID_IDirect3DTexture2, source.outVoid()), DD_OK);
  ASSERT_EQ(onDevice->QueryInterface(IID_IDirect3DTexture2, texture.outVoid()), DD_OK);
  ASSERT_EQ(onDevice->Restore(), DD_OK);
  ASSERT_EQ(texture->Load(source.get()), D3D_OK);
  Ref<IDirect3DDevice2> device2;
  ASSERT_EQ(device->QueryInterface(IID_IDirect3DDevice2, device2.outVoid()), D3D_OK);
  D3DTEXTUREHANDLE handle = 0;
  ASSERT_EQ(texture->GetHandle(device2.get(), &handle), D3D_OK);
  source.reset();
  texture.reset();  // the handle stays good while the surface lives

  ASSERT_EQ(viewport->Clear2(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1, 0), D3D_OK);
  ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, handle), D3D_OK);
  // Corners at -0.5 and 31.5 cover the pixel centres 0 to 31, the whole target.
  D3DTLVERTEX quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                         {31.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1, 0},
                         {31.5f, 31.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1, 1},
                         {-0.5f, 31.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0, 1}};
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DVT_TLVERTEX, quad, 4, 0), D3D_OK);
  ASSERT_EQ(device->EndScene(), D3D_OK);
  // Each texel spans 4 pixels: pixel 6 falls in texel 1, in the red half, and pixel 25 in texel 6,
  // in the blue half. Swapped colour channels would exchange the two.
  EXPECT_EQ(ColorAt(target.get(), 6, 16), 0xFF0000u);
  EXPECT_EQ(ColorAt(target.get(), 25, 16), 0x0000FFu);
}

}  // namespace
}  // namespace d3d_test
