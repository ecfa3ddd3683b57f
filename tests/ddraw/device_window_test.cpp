// The sequence a device window goes through: DirectDraw, primary, clipper
// on its window, a render surface with an attached z-buffer (falling back
// to system memory when video memory runs out), and the rendered frame
// copied into the window.
#include "ddraw_fixture.h"

namespace ddraw_test {
namespace {

class DeviceWindowTest : public DirectDrawTest {
 protected:
  Ref<IDirectDrawSurface4> Render(int w, int h, DWORD memory, HRESULT expected = DD_OK) {
    DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT);
    d.dwWidth = static_cast<DWORD>(w);
    d.dwHeight = static_cast<DWORD>(h);
    d.ddsCaps.dwCaps = DDSCAPS_3DDEVICE | memory;
    return Create(d, expected);
  }
  Ref<IDirectDrawSurface4> Depth(int w, int h, DWORD memory, HRESULT expected = DD_OK) {
    DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
    d.dwWidth = static_cast<DWORD>(w);
    d.dwHeight = static_cast<DWORD>(h);
    d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | memory;
    d.ddpfPixelFormat = ZBuffer(16);
    return Create(d, expected);
  }
};

TEST_F(DeviceWindowTest, RenderSurfaceFallsBackToSystemMemoryAndReachesTheWindow) {
  HWND control = Window(8, 8, 32, 24);
  auto primary = Primary();
  Ref<IDirectDrawClipper> clipper;
  ASSERT_EQ(DirectDrawCreateClipper(0, clipper.out(), nullptr), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper.get()), DD_OK);
  ASSERT_EQ(clipper->SetHWnd(0, control), DD_OK);
  Fill(primary.get(), 0);  // clipped: only the window turns black
  ddraw::OverrideAdapterCapabilities({64 * 48 * 4 + 16 * 12 * 4, false});

  // The render surface fits in video memory, its z-buffer does not.
  auto render = Render(16, 12, DDSCAPS_VIDEOMEMORY);
  ASSERT_TRUE(render);
  Depth(16, 12, DDSCAPS_VIDEOMEMORY, DDERR_OUTOFVIDEOMEMORY);
  render.reset();
  render = Render(16, 12, DDSCAPS_SYSTEMMEMORY);
  auto depth = Depth(16, 12, DDSCAPS_SYSTEMMEMORY);
  ASSERT_EQ(render->AddAttachedSurface(depth.get()), DD_OK);
  depth.reset();

  Fill(render.get(), 0x00C000);
  RECT window{8, 8, 40, 32};
  ASSERT_EQ(primary->Blt(&window, render.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);  // stretched twice
  EXPECT_EQ(Seen(8, 8), 0x00C000u);
  EXPECT_EQ(Seen(39, 31), 0x00C000u);
  EXPECT_EQ(Seen(40, 32), 0u);
  DDSCAPS2 caps{DDSCAPS_ZBUFFER, 0, 0, 0};
  Ref<IDirectDrawSurface4> z;
  EXPECT_EQ(render->GetAttachedSurface(&caps, z.out()), DD_OK);
}

}  // namespace
}  // namespace ddraw_test
