// A HAL device's surfaces live in video memory and can be lost; drawing
// says so, and restoring the surfaces and reloading the texture (as the
// system does after a mode change) brings the picture back.
#include "d3d_fixture.h"

namespace d3d_test {
namespace {

// Draws a textured quad, makes all surfaces lost, and checks that drawing and clearing report the
// loss until every surface involved is back. Recovery goes step by step: target, z-buffer,
// texture, then the texture's contents, and finally a clear and a new draw. The system-memory
// texture is the source from which the video-memory one is filled both times.
class SurfaceLossTest : public Direct3DTest {};

TEST_F(SurfaceLossTest, DrawingReportsLostSurfacesUntilTheyAreRestored) {
  auto target = TargetWithZ(16, 16, Rgb32(), 16, DDSCAPS_VIDEOMEMORY);
  auto device = Device(IID_IDirect3DHALDevice, target.get());
  auto viewport = ViewportOn(device.get(), 16, 16);
  auto memory = Texture(4, 4, Rgb565(), DDSCAPS_SYSTEMMEMORY, [](int, int) { return 0x00FF00u; });
  auto video = Texture(4, 4, Rgb565(), DDSCAPS_VIDEOMEMORY, [](int, int) { return 0u; });
  Ref<IDirect3DTexture2> source, texture;
  ASSERT_EQ(memory->QueryInterface(IID_IDirect3DTexture2, source.outVoid()), DD_OK);
  ASSERT_EQ(video->QueryInterface(IID_IDirect3DTexture2, texture.outVoid()), DD_OK);
  ASSERT_EQ(texture->Load(source.get()), D3D_OK);
  ASSERT_EQ(device->SetTexture(0, texture.get()), D3D_OK);

  // With pixel centres at whole coordinates, edges at -0.5 and 15.5 enclose pixels 0 to 15
  // exactly.
  D3DTLVERTEX quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                         {15.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1, 0},
                         {15.5f, 15.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1, 1},
                         {-0.5f, 15.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0, 1}};
  ASSERT_EQ(viewport->Clear2(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1, 0), D3D_OK);
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DVT_TLVERTEX, quad, 4, 0), D3D_OK);
  EXPECT_EQ(ColorAt(target.get(), 8, 8), 0x00FF00u);

  ddraw::LoseAllSurfaces();
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DVT_TLVERTEX, quad, 4, 0), DDERR_SURFACELOST);
  EXPECT_EQ(viewport->Clear(0, nullptr, D3DCLEAR_TARGET), DDERR_SURFACELOST);

  ASSERT_EQ(target->Restore(), DD_OK);
  // The z-buffer is a surface of its own, so it is fetched from the target and restored by a
  // separate call.
  Ref<IDirectDrawSurface4> z;
  DDSCAPS2 caps{DDSCAPS_ZBUFFER, 0, 0, 0};
  ASSERT_EQ(target->GetAttachedSurface(&caps, z.out()), DD_OK);
  ASSERT_EQ(z->Restore(), DD_OK);
  // Target and z-buffer are back by now, which leaves the selected texture as the only cause of
  // the error.
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DVT_TLVERTEX, quad, 4, 0), DDERR_SURFACELOST)
      << "the texture is still lost";
  ASSERT_EQ(video->Restore(), DD_OK);
  // Restoring brings back the memory but not the picture in it, so the texels are loaded again,
  // and the target and depth are cleared before drawing.
  ASSERT_EQ(texture->Load(source.get()), D3D_OK);
  ASSERT_EQ(viewport->Clear2(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1, 0), D3D_OK);
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DVT_TLVERTEX, quad, 4, 0), D3D_OK);
  EXPECT_EQ(ColorAt(target.get(), 8, 8), 0x00FF00u);
}

}  // namespace
}  // namespace d3d_test
