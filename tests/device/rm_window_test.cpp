// RMWindow's DirectDraw side: what a window made without its 3D part holds,
// how a failed creation ends, and what it releases.
#include <device/rm_window.h>

#include "device_fixture.h"

#include <gmock/gmock.h>

namespace {

using ::testing::MatchesRegex;

// A reference of the test's own on `object`; Release then tells how many
// are left besides it.
template <class Interface>
Interface* Hold(Interface* object) {
  // AddRef keeps the object alive after the window lets go of it, which is what allows the count
  // to be read then. Each Hold needs one Release.
  object->AddRef();
  return object;
}

class RMWindowTwoD : public DeviceWindowTest {};

TEST_F(RMWindowTwoD, WithoutThe3DFlagHoldsDirectDrawThePrimaryAndItsClipper) {
  RMWindow window(hwnd_, 0, 0, 0, 2, 0);
  ASSERT_NE(window.GetDD2(), nullptr);
  ASSERT_NE(window.GetPrimary(), nullptr);
  ASSERT_NE(window.GetClipper(), nullptr);
  EXPECT_EQ(window.GetRender(), nullptr);
  EXPECT_EQ(window.GetZBuffer(), nullptr);
  EXPECT_FALSE(window.isValid());
  // Creation without the 3D part is a complete success, even though isValid is false.
  EXPECT_EQ(DebugOutput(), "");  // nothing failed

  DDSCAPS2 caps{};
  ASSERT_EQ(window.GetPrimary()->GetCaps(&caps), DD_OK);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_PRIMARYSURFACE);

  // The clipper sits on the primary and follows the control's window.
  IDirectDrawClipper* attached = nullptr;
  // GetClipper on a surface adds a reference, which must be released once the pointers have been
  // compared. The window's own GetClipper is used without one.
  ASSERT_EQ(window.GetPrimary()->GetClipper(&attached), DD_OK);
  EXPECT_EQ(attached, window.GetClipper());
  attached->Release();
  HWND bound = nullptr;
  ASSERT_EQ(window.GetClipper()->GetHWnd(&bound), DD_OK);
  EXPECT_EQ(bound, hwnd_);
}

TEST_F(RMWindowTwoD, AskedForItsSurfaceRectReportsThatItIsNotInitialized) {
  RMWindow window(hwnd_, 0, 0, 0, 2, 0);
  // Four distinct values, so that a write by the failing call would show in the right edge.
  RECT rect{1, 2, 3, 4};
  EXPECT_EQ(window.GetSurfaceRect(rect), APPERR_NOT_INITIALIZED);
  EXPECT_EQ(rect.right, 3);  // untouched
  // The source line number is matched as a pattern, so that edits to the device code do not break
  // the test.
  EXPECT_THAT(DebugOutput(),
              MatchesRegex("Test app: DD/D3D Error = APPERR_NOT_INITIALIZED\r\nFile = WN_Rmwin, Line = #[0-9]+\n\r\n"));
}

TEST_F(RMWindowTwoD, ReleasesEverythingItHolds) {
  // Made on the heap so that the window can be destroyed while the test still holds its three
  // objects.
  auto* window = new RMWindow(hwnd_, 0, 0, 0, 2, 0);
  IDirectDraw4* directDraw = Hold(window->GetDD2());
  IDirectDrawSurface4* primary = Hold(window->GetPrimary());
  IDirectDrawClipper* clipper = Hold(window->GetClipper());
  delete window;
  // The clipper may still be held by the primary until the primary goes.
  EXPECT_EQ(primary->Release(), 0u);
  EXPECT_EQ(clipper->Release(), 0u);
  // Checked last: 0 shows that neither the window nor the two released objects left a reference
  // behind.
  EXPECT_EQ(directDraw->Release(), 0u);
}

TEST_F(RMWindowTwoD, ReleaseAllInterfaceClearsEveryPointer) {
  RMWindow window(hwnd_, 0, 0, 0, 2, 0);
  window.ReleaseAllInterface();
  EXPECT_EQ(window.GetDD2(), nullptr);
  EXPECT_EQ(window.GetPrimary(), nullptr);
  EXPECT_EQ(window.GetClipper(), nullptr);
  // The destructor still runs after this, so an object whose pointers are already cleared must
  // also survive being destroyed.
  window.ReleaseAllInterface();  // twice is harmless
}

// A render depth outside 1, 2, 4, 8, 16, 24 and 32 bits cannot be had.
TEST_F(RMWindowTwoD, AFailed3DPartIsReportedOnceAndHoldsNothing) {
  RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 12);
  EXPECT_FALSE(window.isValid());
  EXPECT_EQ(window.GetDD2(), nullptr);
  EXPECT_EQ(window.GetPrimary(), nullptr);
  EXPECT_EQ(window.GetClipper(), nullptr);
  EXPECT_EQ(DebugOutput(), "Test app: DD/D3D Error = DDERR_INVALIDPIXELFORMAT\r\n\r\n");
  EXPECT_EQ(window.CreateOffScreenDevice(hwnd_, 0, 0, kRMWindow3D | kRMWindowSoftware, 2, 12), 0);
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
}

TEST_F(RMWindowTwoD, WithoutTheBringUpThereIsNothingToCreateWith) {
  // Has to come before the window is made, since the constructor is what needs the bring-up.
  D3DWindowDestroyD3DRM();
  RMWindow window(hwnd_, 0, 0, 0, 2, 0);
  EXPECT_EQ(window.GetDD2(), nullptr);
  EXPECT_EQ(window.GetPrimary(), nullptr);
  EXPECT_EQ(DebugOutput(), "Test app: DD/D3D Error = APPERR_NOT_INITIALIZED\r\n\r\n");
}

TEST_F(RMWindowTwoD, AWindowThatIsGoneCannotBeClippedTo) {
  HWND gone = hwnd_;
  DestroyWindow(hwnd_);
  // The fixture's handle is cleared because the window no longer exists; the stale value lives on
  // in `gone`.
  hwnd_ = nullptr;
  RMWindow window(gone, 0, 0, 0, 2, 0);
  EXPECT_EQ(window.GetPrimary(), nullptr);
  EXPECT_EQ(window.GetClipper(), nullptr);
  // Which error is reported is left open, but there must be exactly one message.
  EXPECT_THAT(DebugOutput(), MatchesRegex("Test app: DD/D3D Error = [A-Z_]+\r\n\r\n"));
}

TEST_F(RMWindowTwoD, TwoWindowsHaveTheirOwnObjects) {
  // Both are made on the same HWND, so the difference does not come from the window handle.
  RMWindow first(hwnd_, 0, 0, 0, 2, 0);
  RMWindow second(hwnd_, 0, 0, 0, 2, 0);
  EXPECT_NE(first.GetDD2(), second.GetDD2());
  EXPECT_NE(first.GetClipper(), second.GetClipper());
}

}  // namespace
