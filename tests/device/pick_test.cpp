// Picking through the device window: the nearer of two overlapping
// objects, with the distance from the camera to the plane of its face.
#include <device/rm_window.h>

#include "device_fixture.h"

#include <com_ref.h>

namespace {

using duopanel::test::Ref;

class Pick : public DeviceWindowTest {
 protected:
  void SetUp() override {
    DeviceWindowTest::SetUp();
    window_ = std::make_unique<RMWindow>(hwnd_, 0, 0, kRMWindow3D, 2, 0);
    ASSERT_TRUE(window_->isValid());
    ASSERT_EQ(GetD3DRM3()->CreateFrame(nullptr, scene_.out()), D3DRM_OK);
    ASSERT_EQ(scene_->AddChild(window_->GetCamera()), D3DRM_OK);
    window_->GetCamera()->SetPosition(scene_.get(), 0, 0, -10);
  }
  void TearDown() override {
    window_.reset();
    scene_.reset();
    DeviceWindowTest::TearDown();
  }

  // A frame of the scene at `position` with a square of half size `s`
  // facing the camera.
  IDirect3DRMFrame3* PlaceSquare(float s, D3DVECTOR position) {
    D3DVECTOR corners[4] = {{-s, -s, 0}, {-s, s, 0}, {s, s, 0}, {s, -s, 0}};
    DWORD faces[] = {4, 0, 1, 2, 3, 0};
    Ref<IDirect3DRMMeshBuilder3> square;
    EXPECT_EQ(GetD3DRM3()->CreateMeshBuilder(square.out()), D3DRM_OK);
    square->AddFaces(4, corners, 0, nullptr, faces, nullptr);
    IDirect3DRMFrame3* frame = nullptr;
    EXPECT_EQ(GetD3DRM3()->CreateFrame(scene_.get(), &frame), D3DRM_OK);
    frame->SetPosition(scene_.get(), position.x, position.y, position.z);
    frame->AddVisual(square.get());
    frame->Release();  // the scene holds it
    return frame;
  }

  std::unique_ptr<RMWindow> window_;
  Ref<IDirect3DRMFrame3> scene_;
};

TEST_F(Pick, FindsTheNearerOfTwoOverlappingObjectsWithItsDepth) {
  IDirect3DRMFrame3* near = PlaceSquare(1, {0, 0, 0});
  IDirect3DRMFrame3* far = PlaceSquare(3, {0, 0, 5});
  const ULONG nearReferences = duopanel::test::RefCount(near);

  IDirect3DRMFrame3* picked = nullptr;
  // The centre of the 200 x 150 view, and a point off centre on the same face.
  EXPECT_FLOAT_EQ(window_->I_Pick(100, 75, &picked), 10.0f);
  EXPECT_EQ(picked, near);
  EXPECT_EQ(duopanel::test::RefCount(near), nearReferences + 1);  // the caller's reference
  picked->Release();
  EXPECT_FLOAT_EQ(window_->I_Pick(110, 70, &picked), 10.0f);
  EXPECT_EQ(picked, near);
  picked->Release();

  // Beside the near square only the far one is there.
  EXPECT_FLOAT_EQ(window_->I_Pick(140, 75, &picked), 15.0f);
  EXPECT_EQ(picked, far);
  picked->Release();
}

TEST_F(Pick, OnTheBackgroundFindsNothing) {
  PlaceSquare(1, {0, 0, 0});
  IDirect3DRMFrame3* picked = reinterpret_cast<IDirect3DRMFrame3*>(1);
  EXPECT_EQ(window_->I_Pick(5, 5, &picked), 0.0f);
  EXPECT_EQ(picked, nullptr);
}

TEST_F(Pick, MeasuresAlongTheViewDirectionInThePickedFramesCoordinates) {
  // A frame turned and moved: the face still lies 10 units ahead of the
  // camera, which now looks at it from 4 units to the left.
  IDirect3DRMFrame3* square = PlaceSquare(2, {0, 0, 0});
  square->SetOrientation(scene_.get(), 0, 0, 1, 1, 0, 0);  // turned a quarter about z
  window_->GetCamera()->SetPosition(scene_.get(), -1, 0, -10);
  IDirect3DRMFrame3* picked = nullptr;
  EXPECT_FLOAT_EQ(window_->I_Pick(100, 75, &picked), 10.0f);
  EXPECT_EQ(picked, square);
  picked->Release();
}

}  // namespace
