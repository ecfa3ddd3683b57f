// The bring-up with the platform's own DirectDraw and retained-mode
// libraries, as the device window meets it.
#include "device_fixture.h"

#include <support/d3drm_bringup.h>

namespace {

class BringUpWithThePlatform : public DeviceWindowTest {};

TEST_F(BringUpWithThePlatform, FindsBothLibraries) {
  EXPECT_EQ(D3DWindowCreateD3DRM(), 1);
  ASSERT_NE(ptrDirectDrawCreate, nullptr);
  ASSERT_NE(ptrDirectDrawCreateClipper, nullptr);
  ASSERT_NE(GetD3DRM(), nullptr);
  ASSERT_NE(GetD3DRM3(), nullptr);
  // The fixture clears recorded boxes after its own InitD3D, so a box seen here would come from
  // this test's calls.
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());

  // QueryInterface adds a reference, which the Release below gives back; the pointer from
  // GetD3DRM3 is only compared.
  IDirect3DRM3* asked = nullptr;
  ASSERT_EQ(GetD3DRM()->QueryInterface(IID_IDirect3DRM3, reinterpret_cast<void**>(&asked)), S_OK);
  EXPECT_EQ(asked, GetD3DRM3());
  asked->Release();
}

TEST_F(BringUpWithThePlatform, KeepsOneObjectAcrossControls) {
  IDirect3DRM3* first = GetD3DRM3();
  // SetUp has already called InitD3D once, so this is the second call, as another control would
  // make it; the pointer must not change.
  InitD3D();
  EXPECT_EQ(GetD3DRM3(), first);
}

TEST_F(BringUpWithThePlatform, BindsWorkingDirectDrawEntries) {
  ASSERT_NE(ptrDirectDrawCreate, nullptr);
  ASSERT_NE(ptrDirectDrawCreateClipper, nullptr);
  IDirectDraw* directDraw = nullptr;
  ASSERT_EQ(ptrDirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
  directDraw->Release();
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(ptrDirectDrawCreateClipper(0, &clipper, nullptr), DD_OK);
  clipper->Release();
}

}  // namespace
