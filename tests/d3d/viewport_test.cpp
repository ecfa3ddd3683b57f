// Viewports: their data in both forms, clearing with the background
// material, and the lights they hold.
#include "d3d_fixture.h"

namespace d3d_test {
namespace {

// Each test starts with a new viewport that has no data and no device. Some tests set its data in
// one record form and read it in the other, or check that bad data is refused. The clearing tests
// need a device and a target as well, add a viewport to the device, and read pixels to see what
// was filled. The light tests need no device: they check which viewport holds a light and in what
// order lights are walked. The viewport is released before the base class tears down.
class ViewportTest : public Direct3DTest {
 protected:
  void SetUp() override {
    Direct3DTest::SetUp();
    ASSERT_EQ(d3d_->CreateViewport(viewport_.out(), nullptr), D3D_OK);
  }
  void TearDown() override {
    viewport_.reset();
    Direct3DTest::TearDown();
  }
  Ref<IDirect3DViewport3> viewport_;
};

TEST_F(ViewportTest, HasNoDataUntilSomeIsSet) {
  D3DVIEWPORT2 data{};
  // The size field tells the call which record it is given, so it is set before each read.
  data.dwSize = sizeof(data);
  EXPECT_EQ(viewport_->GetViewport2(&data), D3DERR_VIEWPORTDATANOTSET);
}

TEST_F(ViewportTest, TheFirstFormReadsBackExactlyAndAsTheSecondForm) {
  // The fields after the size are x, y, width, height, the X and Y scale, the X and Y maximum, and
  // the Z range.
  D3DVIEWPORT first{sizeof(D3DVIEWPORT), 4, 2, 40, 30, 20.0f, 15.0f, 1.0f, 0.75f, 0.0f, 1.0f};
  ASSERT_EQ(viewport_->SetViewport(&first), D3D_OK);
  D3DVIEWPORT again{};
  again.dwSize = sizeof(again);
  ASSERT_EQ(viewport_->GetViewport(&again), D3D_OK);
  // Comparing bytes works because the fields are all 4 bytes wide and leave no padding.
  EXPECT_EQ(std::memcmp(&again, &first, sizeof(first)), 0);
  D3DVIEWPORT2 second{};
  second.dwSize = sizeof(second);
  ASSERT_EQ(viewport_->GetViewport2(&second), D3D_OK);
  EXPECT_EQ(second.dwX, 4u);
  EXPECT_EQ(second.dwWidth, 40u);
  // The clip rectangle follows from the maxima: it starts at -1 and is 2 * 1 wide, and its top is
  // at 0.75 with a height of 2 * 0.75 = 1.5. The scale is not used for it, as 30 / 15 would give a
  // height of 2.
  EXPECT_FLOAT_EQ(second.dvClipX, -1.0f);
  EXPECT_FLOAT_EQ(second.dvClipY, 0.75f);
  EXPECT_FLOAT_EQ(second.dvClipWidth, 2.0f);
  EXPECT_FLOAT_EQ(second.dvClipHeight, 1.5f);
}

TEST_F(ViewportTest, TheSecondFormReadsBackAsTheFirst) {
  D3DVIEWPORT2 second = ViewportData(0, 0, 64, 48);
  ASSERT_EQ(viewport_->SetViewport2(&second), D3D_OK);
  D3DVIEWPORT first{};
  first.dwSize = sizeof(first);
  ASSERT_EQ(viewport_->GetViewport(&first), D3D_OK);
  EXPECT_FLOAT_EQ(first.dvMaxX, 1.0f);
  EXPECT_FLOAT_EQ(first.dvMaxY, 1.0f);
  // The scale is half the size in pixels when the maximum is 1: 64 / 2 = 32 and 48 / 2 = 24.
  EXPECT_FLOAT_EQ(first.dvScaleX, 32.0f);
  EXPECT_FLOAT_EQ(first.dvScaleY, 24.0f);
}

TEST_F(ViewportTest, RefusesEmptyOrInsideOutData) {
  // The data is built anew for each case, so each has just one thing wrong, here a width of 0.
  D3DVIEWPORT2 data = ViewportData(0, 0, 0, 48);
  EXPECT_EQ(viewport_->SetViewport2(&data), DDERR_INVALIDPARAMS);
  data = ViewportData(0, 0, 64, 48);
  // Equal ends leave a depth range with no extent.
  data.dvMinZ = data.dvMaxZ = 0.5f;
  EXPECT_EQ(viewport_->SetViewport2(&data), DDERR_INVALIDPARAMS);
  data = ViewportData(0, 0, 64, 48);
  // The record is 44 bytes long, so a size of 40 does not match it.
  data.dwSize = 40;
  EXPECT_EQ(viewport_->SetViewport2(&data), DDERR_INVALIDPARAMS);
  EXPECT_EQ(viewport_->SetViewport2(nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(ViewportTest, ClearFillsTheViewportWithTheBackgroundMaterialAndNothingElse) {
  auto target = TargetWithZ(32, 32, Rgb32(), 16, DDSCAPS_SYSTEMMEMORY);
  auto device = Device(IID_IDirect3DRGBDevice, target.get());
  ASSERT_EQ(device->AddViewport(viewport_.get()), D3D_OK);
  // Covers pixels 8 to 23 each way in the 32 x 32 target, leaving a border that a clear must not
  // touch.
  D3DVIEWPORT2 data = ViewportData(8, 8, 16, 16);
  ASSERT_EQ(viewport_->SetViewport2(&data), D3D_OK);

  Ref<IDirect3DMaterial3> background;
  ASSERT_EQ(d3d_->CreateMaterial(background.out(), nullptr), D3D_OK);
  D3DMATERIAL m{};
  m.dwSize = sizeof(m);
  // The clear takes its colour from the diffuse part: 0.5 * 255 = 127.5 becomes 0x80, which gives
  // 0x0080FF.
  m.diffuse = {0.0f, 0.5f, 1.0f, 1.0f};
  ASSERT_EQ(background->SetMaterial(&m), D3D_OK);
  D3DMATERIALHANDLE handle = 0;
  ASSERT_EQ(background->GetHandle(device.get(), &handle), D3D_OK);
  ASSERT_EQ(viewport_->SetBackground(handle), D3D_OK);
  D3DMATERIALHANDLE got = 0;
  BOOL valid = FALSE;
  ASSERT_EQ(viewport_->GetBackground(&got, &valid), D3D_OK);
  EXPECT_EQ(got, handle);
  EXPECT_TRUE(valid);

  // A rectangle reaching outside the viewport is cut to it.
  D3DRECT rect{0, 0, 20, 20};
  ASSERT_EQ(viewport_->Clear(1, &rect, D3DCLEAR_TARGET), D3D_OK);
  // The rectangle ends before pixel 20 and the viewport starts at 8, so 8 to 19 is filled. Pixel
  // 20 is in the viewport but outside the rectangle, and pixel 4 the other way round.
  EXPECT_EQ(ColorAt(target.get(), 10, 10), 0x0080FFu);
  EXPECT_EQ(ColorAt(target.get(), 19, 19), 0x0080FFu);
  EXPECT_EQ(ColorAt(target.get(), 20, 20), 0u);
  EXPECT_EQ(ColorAt(target.get(), 4, 4), 0u);

  // Changing the material changes what the next clear fills with.
  m.diffuse = {1.0f, 0.0f, 0.0f, 1.0f};
  // The background is not set again: the viewport refers to the material by its handle and reads
  // the colour when it clears.
  ASSERT_EQ(background->SetMaterial(&m), D3D_OK);
  // No rectangles means the whole viewport, so 23 is the last pixel filled and 24 is left alone.
  ASSERT_EQ(viewport_->Clear(0, nullptr, D3DCLEAR_TARGET), D3D_OK);
  EXPECT_EQ(ColorAt(target.get(), 23, 23), 0xFF0000u);
  EXPECT_EQ(ColorAt(target.get(), 24, 24), 0u);
  // A handle that belongs to no material is refused when it is set, not later at the clear.
  EXPECT_EQ(viewport_->SetBackground(0xFFFFFF), DDERR_INVALIDPARAMS);
  EXPECT_EQ(viewport_->Clear2(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), DDERR_INVALIDPARAMS);
}

TEST_F(ViewportTest, ClearingTheZBufferLetsFartherGeometryDrawAgain) {
  auto target = TargetWithZ(16, 16, Rgb32(), 16, DDSCAPS_SYSTEMMEMORY);
  auto device = Device(IID_IDirect3DRGBDevice, target.get());
  auto viewport = ViewportOn(device.get(), 16, 16);
  // Covers the whole target at one depth, so only the Z test decides whether its colour shows.
  auto quad = [&](float z, D3DCOLOR color) {
    D3DTLVERTEX v[4] = {{-0.5f, -0.5f, z, 1, color, 0, 0, 0},
                        {15.5f, -0.5f, z, 1, color, 0, 0, 0},
                        {15.5f, 15.5f, z, 1, color, 0, 0, 0},
                        {-0.5f, 15.5f, z, 1, color, 0, 0, 0}};
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DVT_TLVERTEX, v, 4, 0), D3D_OK);
  };
  ASSERT_EQ(viewport->Clear2(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  quad(0.2f, 0xFFFF0000);
  // 0.6 is farther than the 0.2 already in the Z-buffer, so this quad fails the test and red
  // stays.
  quad(0.6f, 0xFF00FF00);
  EXPECT_EQ(ColorAt(target.get(), 8, 8), 0xFF0000u) << "the farther quad is hidden";
  // Only depth is cleared, so the red pixels stay until the next quad. Clear takes no depth value
  // and resets to the far end, which lets 0.6 pass.
  ASSERT_EQ(viewport->Clear(0, nullptr, D3DCLEAR_ZBUFFER), D3D_OK);
  quad(0.6f, 0xFF00FF00);
  EXPECT_EQ(ColorAt(target.get(), 8, 8), 0x00FF00u);
}

// ---- Lights ------------------------------------------------------------------------------

Ref<IDirect3DLight> MakeLight(IDirect3D3* d3d) {
  Ref<IDirect3DLight> light;
  EXPECT_EQ(d3d->CreateLight(light.out(), nullptr), D3D_OK);
  return light;
}

TEST_F(ViewportTest, LightsBelongToOneViewportAndAreWalkedInOrder) {
  auto a = MakeLight(d3d_.get());
  auto b = MakeLight(d3d_.get());
  ASSERT_EQ(viewport_->AddLight(a.get()), D3D_OK);
  ASSERT_EQ(viewport_->AddLight(b.get()), D3D_OK);
  // A light that already has a viewport is refused, whether it is added to the same viewport again
  // or to another one.
  EXPECT_EQ(viewport_->AddLight(a.get()), D3DERR_LIGHTHASVIEWPORT);
  Ref<IDirect3DViewport3> other;
  ASSERT_EQ(d3d_->CreateViewport(other.out(), nullptr), D3D_OK);
  EXPECT_EQ(other->AddLight(b.get()), D3DERR_LIGHTHASVIEWPORT);
  // Only the viewport that holds a light can remove it.
  EXPECT_EQ(other->DeleteLight(b.get()), D3DERR_LIGHTNOTINTHISVIEWPORT);

  Ref<IDirect3DLight> walked;
  // The head and tail are asked for without a light, while D3DNEXT_NEXT starts from the one given.
  // The order is that of the AddLight calls.
  ASSERT_EQ(viewport_->NextLight(nullptr, walked.out(), D3DNEXT_HEAD), D3D_OK);
  EXPECT_EQ(walked.get(), a.get());
  ASSERT_EQ(viewport_->NextLight(a.get(), walked.out(), D3DNEXT_NEXT), D3D_OK);
  EXPECT_EQ(walked.get(), b.get());
  // Walking past the last light ends with an error and does not start over at the head.
  EXPECT_EQ(viewport_->NextLight(b.get(), walked.out(), D3DNEXT_NEXT), DDERR_NOTFOUND);
  ASSERT_EQ(viewport_->NextLight(nullptr, walked.out(), D3DNEXT_TAIL), D3D_OK);
  EXPECT_EQ(walked.get(), b.get());

  ASSERT_EQ(viewport_->DeleteLight(b.get()), D3D_OK);
  EXPECT_EQ(other->AddLight(b.get()), D3D_OK) << "a deleted light is free to join another viewport";
}

TEST_F(ViewportTest, ALightTakesBothRecordFormsAndReadsThemBack) {
  auto light = MakeLight(d3d_.get());
  D3DLIGHT first{};
  first.dwSize = sizeof(first);
  first.dltType = D3DLIGHT_POINT;
  first.dcvColor = {1, 0.5f, 0, 1};
  first.dvRange = 10;
  ASSERT_EQ(light->SetLight(&first), D3D_OK);
  D3DLIGHT2 second{};
  second.dwSize = sizeof(second);
  // GetLight is declared for the first form only, hence the cast. The size set above tells it that
  // the longer record is wanted.
  ASSERT_EQ(light->GetLight(reinterpret_cast<LPD3DLIGHT>(&second)), D3D_OK);
  EXPECT_EQ(second.dltType, D3DLIGHT_POINT);
  EXPECT_EQ(second.dvRange, 10);
  EXPECT_EQ(second.dwFlags, DWORD{D3DLIGHT_ACTIVE}) << "a first-form light is always on";

  // The type is checked when the light is set, so a value outside the accepted kinds is refused
  // there.
  first.dltType = static_cast<D3DLIGHTTYPE>(5);  // the GL spot is not offered
  EXPECT_EQ(light->SetLight(&first), DDERR_INVALIDPARAMS);
  first.dwSize = 72;
  EXPECT_EQ(light->SetLight(&first), DDERR_INVALIDPARAMS);
}

}  // namespace
}  // namespace d3d_test
