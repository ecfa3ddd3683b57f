// Transform and Pick agree with where things are drawn; the viewport's
// configuration, plane and device settings.
#include "render_fixture.h"

#include <cmath>

namespace {

using d3drm_test::Held;

class PickTest : public d3drm_test::RenderTest {
 protected:
  // The pixel a world point is drawn at.
  void ScreenOf(D3DVECTOR world, int* x, int* y) {
    // Transform returns x and y still multiplied by w, so they become pixels only after the
    // division. A w above 0 also means that the point is in front of the camera. The results leave
    // through pointers because ASSERT needs a void function; a failure ends only this helper, and
    // the caller goes on with the values it set beforehand.
    D3DRMVECTOR4D screen{};
    ASSERT_EQ(viewport_->Transform(&screen, &world), D3DRM_OK);
    ASSERT_GT(screen.w, 0);
    *x = static_cast<int>(std::lround(screen.x / screen.w));
    *y = static_cast<int>(std::lround(screen.y / screen.w));
  }
};

TEST_F(PickTest, TransformGivesThePixelWhereAPointIsDrawn) {
  Held<IDirect3DRMMeshBuilder3> square(NewSquare(0.3f, 0xFFFFFFFF));
  // Unlit flat drawing leaves the face colour untouched by lights, so the pixel can be compared
  // exactly.
  square->SetQuality(D3DRMRENDER_UNLITFLAT);
  Place(square, {2, 1, 0});
  RenderFrame();
  int x = 0, y = 0;
  // The point projects to about (44.8, 25.6), which rounds to pixel (45, 26).
  ScreenOf({2, 1, 0}, &x, &y);
  // Right of and above the middle, as +x and +y are.
  EXPECT_GT(x, kSize / 2);
  // Rows count downwards, so a point above the middle has the smaller y.
  EXPECT_LT(y, kSize / 2);
  EXPECT_EQ(PixelAt(x, y), 0xFFFFFFu);
  // At this distance a unit is 6.4 pixels, so the square spans 3.84 pixels: 42.88 to 46.72 across
  // and 23.68 to 27.52 down, which takes in columns 43 to 46 and rows 24 to 27.
  EXPECT_EQ(CountDrawn(), 16);  // a 0.6-unit square 10 away: 4 x 4 pixels around it
  // The point itself: 10 in front of the camera with the default field 0.5.
  D3DRMVECTOR4D screen{};
  D3DVECTOR centre{2, 1, 0};
  ASSERT_EQ(viewport_->Transform(&screen, &centre), D3DRM_OK);
  EXPECT_NEAR(screen.w, 10, 1e-4);
  // The field 0.5 at distance 10 makes half the view 5 units wide, spread over 32 pixels: 32 + 2 /
  // 5 * 32 = 44.8. The next line subtracts because rows run downwards: 32 - 6.4 = 25.6.
  EXPECT_NEAR(screen.x / screen.w, 32 + 2 / 5.0 * 32, 1e-3);
  EXPECT_NEAR(screen.y / screen.w, 32 - 1 / 5.0 * 32, 1e-3);
  D3DVECTOR back{};
  // The inverse takes the vector as Transform left it, not divided by w; the depth needed to get
  // back to the world point is still in it.
  ASSERT_EQ(viewport_->InverseTransform(&back, &screen), D3DRM_OK);
  EXPECT_THAT(back, NearVector(centre, 1e-3f));
}

TEST_F(PickTest, PickFindsTheVisualDrawnAtAPixelWithItsFramePathAndFace) {
  Held<IDirect3DRMMeshBuilder3> cube(NewCube());
  cube->SetQuality(D3DRMRENDER_UNLITFLAT);
  // The extra frame between the scene and the cube's frame makes the picked path three deep, so
  // that a path with only its two ends would fail.
  Held<IDirect3DRMFrame3> holder(NewFrame(scene_));
  Held<IDirect3DRMFrame3> frame(NewFrame(holder));
  ASSERT_EQ(frame->SetPosition(scene_, 1, -1, 0), D3DRM_OK);
  ASSERT_EQ(frame->AddVisual(cube), D3DRM_OK);
  RenderFrame();
  int x = 0, y = 0;
  ScreenOf({1, -1, -1}, &x, &y);  // the middle of the cube's front face
  EXPECT_NE(PixelAt(x, y), 0u);
  Held<IDirect3DRMPickedArray> picked;
  ASSERT_EQ(viewport_->Pick(x, y, &picked), D3DRM_OK);
  ASSERT_EQ(picked->GetSize(), 1u);
  Held<IDirect3DRMVisual> visual;
  Held<IDirect3DRMFrameArray> path;
  D3DRMPICKDESC description{};
  ASSERT_EQ(picked->GetPick(0, &visual, &path, &description), D3DRM_OK);
  Held<IDirect3DRMMeshBuilder> builder;
  // One COM object may have a different pointer for each interface. Both the picked visual and the
  // cube are therefore asked for the same interface before the pointers are compared.
  ASSERT_EQ(visual->QueryInterface(IID_IDirect3DRMMeshBuilder, reinterpret_cast<void**>(&builder)), S_OK);
  Held<IDirect3DRMMeshBuilder> expected;
  cube->QueryInterface(IID_IDirect3DRMMeshBuilder, reinterpret_cast<void**>(&expected));
  EXPECT_EQ(builder.p, expected.p);
  // The path runs from the root down, so index 0 is the scene and the last index is the frame that
  // holds the visual.
  ASSERT_EQ(path->GetSize(), 3u);  // the scene, the holder, the frame
  Held<IDirect3DRMFrame3> first, last;
  ASSERT_EQ(path->GetElement(0, &first), D3DRM_OK);
  ASSERT_EQ(path->GetElement(2, &last), D3DRM_OK);
  EXPECT_EQ(first.p, scene_.p);
  EXPECT_EQ(last.p, frame.p);
  EXPECT_EQ(description.ulFaceIdx, 0u);  // the front face
  // The face is 9 in front of the camera, where a pixel is 4.5 / 32, about 0.14 units. Rounding to
  // a whole pixel can move the hit by about half of that on each axis, which the tolerance of 0.2
  // covers.
  EXPECT_THAT(description.vPosition, NearVector(D3DVECTOR{1, -1, -1}, 0.2f));
}

TEST_F(PickTest, PicksComeNearestFirstAndTheBackgroundGivesNone) {
  Held<IDirect3DRMMeshBuilder3> nearSquare(NewSquare(1, 0xFFFF0000)), farSquare(NewSquare(3, 0xFF0000FF));
  // The far square is placed first, so a result in the order of placing would have it first and
  // fail the checks below.
  IDirect3DRMFrame3* farFrame = Place(farSquare, {0, 0, 5});
  IDirect3DRMFrame3* nearFrame = Place(nearSquare, {0, 0, 0});
  RenderFrame();
  Held<IDirect3DRMPickedArray> picked;
  ASSERT_EQ(viewport_->Pick(kSize / 2, kSize / 2, &picked), D3DRM_OK);
  ASSERT_EQ(picked->GetSize(), 2u);
  Held<IDirect3DRMFrameArray> path;
  Held<IDirect3DRMFrame3> frame;
  // The outputs that are not wanted may be null.
  ASSERT_EQ(picked->GetPick(0, nullptr, &path, nullptr), D3DRM_OK);
  ASSERT_EQ(path->GetElement(path->GetSize() - 1, &frame), D3DRM_OK);
  EXPECT_EQ(frame.p, nearFrame);
  ASSERT_EQ(picked->GetPick(1, nullptr, &path, nullptr), D3DRM_OK);
  ASSERT_EQ(path->GetElement(path->GetSize() - 1, &frame), D3DRM_OK);
  EXPECT_EQ(frame.p, farFrame);
  // Outside the near square, only the far one.
  ASSERT_EQ(viewport_->Pick(kSize / 2 + 12, kSize / 2, &picked), D3DRM_OK);
  // The near square reaches 1 / 5 * 32 = 6.4 pixels from the middle. The far one, 15 away, reaches
  // 3 / 7.5 * 32 = 12.8, so 12 pixels to the right meets only the far one.
  EXPECT_EQ(picked->GetSize(), 1u);
  ASSERT_EQ(viewport_->Pick(1, 1, &picked), D3DRM_OK);
  EXPECT_EQ(picked->GetSize(), 0u);
  // With no picks, even index 0 is out of range.
  EXPECT_EQ(picked->GetPick(0, nullptr, nullptr, nullptr), D3DRMERR_BADVALUE);
}

TEST_F(PickTest, PickSeesOnlyFrontSides) {
  Held<IDirect3DRMMeshBuilder3> square(NewSquare(2, 0xFFFFFFFF));
  IDirect3DRMFrame3* frame = Place(square, {0, 0, 0});
  ASSERT_EQ(frame->SetOrientation(nullptr, 0, 0, -1, 0, 1, 0), D3DRM_OK);  // its back to the camera
  RenderFrame();
  // The black pixel confirms that the turned square is not drawn at all, so the empty pick below
  // agrees with the picture.
  EXPECT_EQ(PixelAt(kSize / 2, kSize / 2), 0u);
  Held<IDirect3DRMPickedArray> picked;
  ASSERT_EQ(viewport_->Pick(kSize / 2, kSize / 2, &picked), D3DRM_OK);
  EXPECT_EQ(picked->GetSize(), 0u);
}

TEST_F(PickTest, ThePlaneDefaultsToTheFieldAndSurvivesConfigure) {
  D3DVALUE left, right, bottom, top;
  ASSERT_EQ(viewport_->GetPlane(&left, &right, &bottom, &top), D3DRM_OK);
  EXPECT_EQ(left, -0.5f);
  EXPECT_EQ(top, 0.5f);
  // Only the vertical limits are doubled, from 0.5 to 1. Configure then halves the height, and the
  // plane read back must still have the doubled top.
  ASSERT_EQ(viewport_->SetPlane(left, right, bottom * 2, top * 2), D3DRM_OK);
  ASSERT_EQ(viewport_->Configure(0, 0, kSize, kSize / 2), D3DRM_OK);
  ASSERT_EQ(viewport_->GetPlane(&left, &right, &bottom, &top), D3DRM_OK);
  EXPECT_EQ(top, 1.0f);
  EXPECT_EQ(viewport_->GetHeight(), static_cast<DWORD>(kSize / 2));
  // The doubled plane in the half-height viewport shows the same vertical
  // field squeezed into half the rows: a point at the top of the view is
  // at the top edge still.
  D3DVECTOR topOfView{0, 0.5f * 10, 0};
  D3DRMVECTOR4D screen{};
  ASSERT_EQ(viewport_->Transform(&screen, &topOfView), D3DRM_OK);
  EXPECT_NEAR(screen.y / screen.w, 0, 1e-3);
  // One pixel wider than the device is already refused.
  EXPECT_EQ(viewport_->Configure(0, 0, kSize + 1, kSize), D3DRMERR_BADVALUE);
  // Setting the field replaces the plane set above: the right edge goes from 0.5 to 0.25.
  ASSERT_EQ(viewport_->SetField(0.25f), D3DRM_OK);
  ASSERT_EQ(viewport_->GetPlane(&left, &right, &bottom, &top), D3DRM_OK);
  EXPECT_EQ(right, 0.25f);
}

TEST_F(PickTest, FrontAndBackAreChecked) {
  EXPECT_EQ(viewport_->SetFront(0), D3DRMERR_BADVALUE);
  EXPECT_EQ(viewport_->SetBack(0.5f), D3DRMERR_BADVALUE);  // before the front plane
  ASSERT_EQ(viewport_->SetBack(5000), D3DRM_OK);
  EXPECT_EQ(viewport_->GetBack(), 5000);
  // Still the default of 1, so the refused SetFront(0) changed nothing. It is also the limit that
  // made a back plane of 0.5 too near.
  EXPECT_EQ(viewport_->GetFront(), 1);
}

TEST_F(PickTest, TheViewportHasItsCameraDeviceAndImmediateModeViewport) {
  Held<IDirect3DRMFrame3> camera;
  ASSERT_EQ(viewport_->GetCamera(&camera), D3DRM_OK);
  // Pointers are compared because the getters must return the very objects the viewport was made
  // with, not equal ones.
  EXPECT_EQ(camera.p, camera_.p);
  Held<IDirect3DRMDevice3> device;
  ASSERT_EQ(viewport_->GetDevice(&device), D3DRM_OK);
  EXPECT_EQ(device.p, device_);
  Held<IDirect3DViewport> d3dViewport;
  EXPECT_EQ(viewport_->GetDirect3DViewport(&d3dViewport), D3D_OK);
  EXPECT_NE(d3dViewport.p, nullptr);
  EXPECT_EQ(viewport_->GetX(), 0);
  EXPECT_EQ(viewport_->GetWidth(), static_cast<DWORD>(kSize));
}

TEST_F(PickTest, TheDeviceHasTheSurfacesSizeAndItsImmediateModeDevice) {
  EXPECT_EQ(device_->GetWidth(), static_cast<DWORD>(kSize));
  EXPECT_EQ(device_->GetHeight(), static_cast<DWORD>(kSize));
  Held<IDirect3DDevice> d3d1;
  ASSERT_EQ(device_->GetDirect3DDevice(&d3d1), D3D_OK);
  Held<IDirect3DDevice3> d3d3;
  // The newer device interface is reached by querying the old one, so both belong to one object.
  EXPECT_EQ(d3d1->QueryInterface(IID_IDirect3DDevice3, reinterpret_cast<void**>(&d3d3)), S_OK);
  Held<IDirect3DDevice2> d3d2;
  EXPECT_EQ(device_->GetDirect3DDevice2(&d3d2), D3D_OK);
  ASSERT_EQ(device_->SetRenderMode(D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY),
            D3DRM_OK);
  // The two flags are 1 and 2, and both must be kept: 1 | 2 = 3.
  EXPECT_EQ(device_->GetRenderMode(), 3u);
  EXPECT_EQ(device_->SetQuality(0x1000), D3DRMERR_BADVALUE);
  ASSERT_EQ(device_->SetTextureQuality(D3DRMTEXTURE_LINEARMIPLINEAR), D3DRM_OK);
  EXPECT_EQ(device_->GetTextureQuality(), D3DRMTEXTURE_LINEARMIPLINEAR);
  // The texture qualities run from 0 to 5, the last being the one just set, so 6 is the first
  // value past the end.
  EXPECT_EQ(device_->SetTextureQuality(static_cast<D3DRMTEXTUREQUALITY>(6)), D3DRMERR_BADVALUE);
  ASSERT_EQ(device_->SetDither(TRUE), D3DRM_OK);
  EXPECT_TRUE(device_->GetDither());
  ASSERT_EQ(device_->SetShades(256), D3DRM_OK);
  EXPECT_EQ(device_->GetShades(), 256u);
  ASSERT_EQ(device_->SetBufferCount(2), D3DRM_OK);
  EXPECT_EQ(device_->GetBufferCount(), 2u);
}

TEST_F(PickTest, ADeviceNeedsASurfaceOfTheDirectDrawObject) {
  // The out pointers start as null, so the checks after the failed calls would notice anything
  // stored in them.
  IDirect3DRMDevice3* device = nullptr;
  EXPECT_EQ(rm3_->CreateDeviceFromSurface(nullptr, dd_, nullptr, 0, &device), D3DRMERR_BADVALUE);
  EXPECT_EQ(device, nullptr);
  IDirect3DRMViewport2* viewport = nullptr;
  EXPECT_EQ(rm3_->CreateViewport(device_, camera_, 0, 0, kSize * 2, kSize, &viewport), D3DRMERR_BADVALUE);
  // A missing device is a bad object, while a rectangle that does not fit the device, as in the
  // call before, is a bad value.
  EXPECT_EQ(rm3_->CreateViewport(nullptr, camera_, 0, 0, kSize, kSize, &viewport), D3DRMERR_BADOBJECT);
  EXPECT_EQ(viewport, nullptr);
}

}  // namespace
