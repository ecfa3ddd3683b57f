// Creating the device window's 3D part: where the render surface and the
// z-buffer live, which device renders and how deep the z-buffer is, over
// screen depths, offered z-buffer formats and video memory budgets.
#include <device/rm_window.h>

#include "device_fixture.h"

#include <com_ref.h>
#include <d3d/offered_formats.h>
#include <ddraw/display_adapter.h>
#include <win32/pixel_buffer.h>

#include <gmock/gmock.h>

#include <optional>
#include <string>

namespace {

using duopanel::test::Ref;

// Ample leaves the adapter's capabilities alone. The other two are turned into a byte limit by
// LeaveRoomFor, one byte too small for the surface they name.
enum class Budget { Ample, NoRoomForTheZBuffer, NoRoomForTheRenderSurface };
enum class Memory { Video, System };
enum class Kind { Hal, Rgb };

// One row of the table: the fields up to bpp set up the screen, the offered formats, the memory
// and the constructor call, and the rest say what must come out.
struct CreationCase {
  const char* name;
  int screenDepth;
  const char* zFormats;  // as DUOPANEL_D3D_ZBUFFER_FORMATS says them
  Budget budget;
  int flags;
  // 0 takes the screen's depth; another value asks for that depth, as 16 on a 32-bit screen does.
  int bpp;
  // What comes of it: nothing when creation fails, with this report.
  const char* failure;
  // From here on the fields are compared only when failure is null; rows that fail carry fillers.
  Memory render, zBuffer;
  Kind device;
  // Also an input: the test sizes the z-buffer's share of the memory budget from it, so a budget
  // row must give the depth really expected.
  DWORD zDepth;
};

constexpr int k3D = kRMWindow3D;
constexpr int kSoft = kRMWindow3D | kRMWindowSoftware;

// A row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores. Rows do not affect one another, as TearDown undoes the overrides.
const CreationCase kCases[] = {
    {"Screen16", 16, "16,24,32", Budget::Ample, k3D, 0, nullptr, Memory::Video, Memory::Video, Kind::Hal, 16},
    {"Screen24", 24, "16,24,32", Budget::Ample, k3D, 0, nullptr, Memory::Video, Memory::Video, Kind::Hal, 24},
    {"Screen32", 32, "16,24,32", Budget::Ample, k3D, 0, nullptr, Memory::Video, Memory::Video, Kind::Hal, 32},
    {"Software32", 32, "16,24,32", Budget::Ample, kSoft, 0, nullptr, Memory::System, Memory::System, Kind::Rgb, 32},
    // Without the exact depth the deepest deeper one; never a shallower one.
    {"Screen16Offered24And32", 16, "24,32", Budget::Ample, k3D, 0, nullptr, Memory::Video, Memory::Video, Kind::Hal,
     32},
    {"Screen32OfferedOnly16And24", 32, "16,24", Budget::Ample, k3D, 0, "DDERR_INVALIDPIXELFORMAT", Memory::System, Memory::System, Kind::Rgb, 0},
    {"Screen24OfferedOnly16", 24, "16", Budget::Ample, kSoft, 0, "DDERR_INVALIDPIXELFORMAT", Memory::System, Memory::System, Kind::Rgb, 0},
    {"StencilFormatsPassedOver", 32, "24s8,32", Budget::Ample, k3D, 0, nullptr, Memory::Video, Memory::Video,
     Kind::Hal, 32},
    {"SoftwareDeviceHasItsOwnFormats", 32, "hal:16,24;rgb:16,24,32", Budget::Ample, kSoft, 0, nullptr,
     Memory::System, Memory::System, Kind::Rgb, 32},
    // Out of video memory: both surfaces and the device go to the software side.
    {"NoVideoMemoryForTheRender", 32, "16,24,32", Budget::NoRoomForTheRenderSurface, k3D, 0, nullptr,
     Memory::System, Memory::System, Kind::Rgb, 32},
    {"NoVideoMemoryForTheZBuffer", 32, "16,24,32", Budget::NoRoomForTheZBuffer, k3D, 0, nullptr, Memory::System,
     Memory::System, Kind::Rgb, 32},
    {"NoVideoMemoryForTheZBuffer16", 16, "16,24,32", Budget::NoRoomForTheZBuffer, k3D, 0, nullptr, Memory::System,
     Memory::System, Kind::Rgb, 16},
    // A depth other than the screen's keeps the render surface in system
    // memory, which the hardware device does not render into.
    {"OtherDepthOnTheHardwareDevice", 32, "16,24,32", Budget::Ample, k3D, 16, "D3DERR_SURFACENOTINVIDMEM", Memory::System, Memory::System, Kind::Rgb, 0},
    {"OtherDepthOnTheSoftwareDevice", 32, "16,24,32", Budget::Ample, kSoft, 16, nullptr, Memory::System,
     Memory::System, Kind::Rgb, 16},
    {"UnsupportedDepth", 32, "16,24,32", Budget::Ample, k3D, 12, "DDERR_INVALIDPIXELFORMAT", Memory::System, Memory::System, Kind::Rgb, 0},
};

class Creation : public DeviceWindowTest, public ::testing::WithParamInterface<CreationCase> {
 protected:
  // The overrides outlive the window and the test body, so they are put back here, which also
  // happens after a failed ASSERT. Otherwise later tests would run with this row's formats and
  // memory limit.
  void TearDown() override {
    ddraw::UseAdapterCapabilitiesFromSettings();
    d3d::UseOfferedFormatsFromSettings();
    DeviceWindowTest::TearDown();
  }

  // Room for the screen and `surfaces` bytes besides, less one.
  static void LeaveRoomFor(std::uint64_t surfaces, int screenDepth) {
    // The screen itself counts against video memory. At 640x480 and 32 bits it takes 2560 * 480 =
    // 1,228,800 bytes; a 200x150 render surface takes 120,000, so the limit that just keeps it out
    // is 1,348,799.
    const std::uint64_t screen =
        static_cast<std::uint64_t>(win32::DibStride(kScreen.width, screenDepth)) * kScreen.height;
    ddraw::OverrideAdapterCapabilities({screen + surfaces - 1, false});
  }
};

Memory MemoryOf(IDirectDrawSurface4* surface) {
  DDSCAPS2 caps{};
  EXPECT_EQ(surface->GetCaps(&caps), DD_OK);
  // The two flags must differ: a surface is in exactly one of the two memories, so testing one
  // flag below is enough.
  EXPECT_NE((caps.dwCaps & DDSCAPS_VIDEOMEMORY) != 0, (caps.dwCaps & DDSCAPS_SYSTEMMEMORY) != 0);
  return caps.dwCaps & DDSCAPS_VIDEOMEMORY ? Memory::Video : Memory::System;
}

// The retained-mode device hands out the oldest device interface, so version 3 is queried from it
// for its GetCaps, which describes the hardware and software sides separately. A hardware
// description with no flags set means the software device.
Kind KindOf(IDirect3DRMDevice3* device) {
  Ref<IDirect3DDevice> first;
  EXPECT_EQ(device->GetDirect3DDevice(first.out()), D3DRM_OK);
  Ref<IDirect3DDevice3> third;
  EXPECT_EQ(first->QueryInterface(IID_IDirect3DDevice3, third.outVoid()), D3D_OK);
  D3DDEVICEDESC hardware{}, software{};
  // Direct3D checks dwSize to know which version of the structure it is given, so both are set
  // before the call.
  hardware.dwSize = software.dwSize = sizeof(D3DDEVICEDESC);
  EXPECT_EQ(third->GetCaps(&hardware, &software), D3D_OK);
  return hardware.dwFlags != 0 ? Kind::Hal : Kind::Rgb;
}

TEST_P(Creation, PlacesTheSurfacesAndChoosesTheDevice) {
  const CreationCase& c = GetParam();
  // Screen depth, formats and budget have to be in place before the window is constructed, since
  // creation happens in the constructor and consults them.
  ResetTo(c.screenDepth);
  d3d::OfferedFormats formats = d3d::DefaultOfferedFormats();
  ASSERT_TRUE(d3d::ApplyZBufferFormatSetting(c.zFormats, &formats));
  d3d::OverrideOfferedFormats(formats);
  // 200x150 is the size of the control made in SetUp, which the window takes over when it is given
  // 0 by 0.
  const int renderBytes = win32::DibStride(200, c.screenDepth) * 150;
  const int zBytes = win32::DibStride(200, static_cast<int>(c.zDepth)) * 150;
  if (c.budget == Budget::NoRoomForTheRenderSurface) LeaveRoomFor(renderBytes, c.screenDepth);
  // The render surface fits here and the z-buffer misses by one byte. On the 32-bit screen that is
  // 1,228,800 + 240,000 - 1 = 1,468,799 bytes. The rows expect the render surface in system memory
  // as well, so the first placement is not kept.
  if (c.budget == Budget::NoRoomForTheZBuffer) LeaveRoomFor(renderBytes + zBytes, c.screenDepth);
  win32::ClearDebugOutput();

  RMWindow window(hwnd_, 0, 0, c.flags, 2, c.bpp);
  // A failed window keeps no half-made parts: the accessors checked here give null, even for
  // surfaces that come before the step that failed.
  if (c.failure != nullptr) {
    EXPECT_FALSE(window.isValid());
    EXPECT_EQ(window.GetPrimary(), nullptr);
    EXPECT_EQ(window.GetRender(), nullptr);
    EXPECT_EQ(window.GetZBuffer(), nullptr);
    EXPECT_EQ(window.GetD3DRM3Device(), nullptr);
    // Compared whole, so a second report or a different error code fails the test too.
    EXPECT_EQ(DebugOutput(), std::string("Test app: DD/D3D Error = ") + c.failure + "\r\n\r\n");
    return;
  }
  ASSERT_TRUE(window.isValid()) << DebugOutput();
  // The fallback to system memory has to be silent: running out of video memory is not reported
  // when creation succeeds in the end.
  EXPECT_EQ(DebugOutput(), "");
  EXPECT_EQ(MemoryOf(window.GetRender()), c.render);
  EXPECT_EQ(MemoryOf(window.GetZBuffer()), c.zBuffer);
  EXPECT_EQ(KindOf(window.GetD3DRM3Device()), c.device);
  DDSURFACEDESC2 z{};
  z.dwSize = sizeof z;
  ASSERT_EQ(window.GetZBuffer()->GetSurfaceDesc(&z), DD_OK);
  // Equality, not a bit test: a format with stencil bits would carry another flag and fail here.
  EXPECT_EQ(z.ddpfPixelFormat.dwFlags, static_cast<DWORD>(DDPF_ZBUFFER));
  EXPECT_EQ(z.ddpfPixelFormat.dwZBufferBitDepth, c.zDepth);

  // The z-buffer is the render surface's, and both have the window's size.
  DDSCAPS2 zCaps{};
  // The attached surface is looked up by capability, so finding the window's own z-buffer shows
  // the two were really joined, not just created side by side.
  zCaps.dwCaps = DDSCAPS_ZBUFFER;
  Ref<IDirectDrawSurface4> attached;
  ASSERT_EQ(window.GetRender()->GetAttachedSurface(&zCaps, attached.out()), DD_OK);
  EXPECT_EQ(attached.get(), window.GetZBuffer());
  RECT rect{};
  ASSERT_EQ(window.GetSurfaceRect(rect), 0);
  EXPECT_EQ(rect.right, 200);
  EXPECT_EQ(rect.bottom, 150);
}

// Names the instances after the rows, so a failure shows as Screen16 rather than as an index.
INSTANTIATE_TEST_SUITE_P(Table, Creation, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Window3D : public DeviceWindowTest {};

TEST_F(Window3D, HoldsTheDeviceTheCamerasAndTheViewport) {
  // An explicit size wins over the control's 200x150, and both the surface and the viewport must
  // follow it.
  RMWindow window(hwnd_, 120, 90, kRMWindow3D, 2, 0);
  ASSERT_TRUE(window.isValid());
  RECT rect{};
  ASSERT_EQ(window.GetSurfaceRect(rect), 0);
  EXPECT_EQ(rect.right, 120);
  EXPECT_EQ(rect.bottom, 90);
  IDirect3DRMDevice3* device = window.GetD3DRM3Device();
  EXPECT_EQ(device->GetRenderMode(), D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY);
  // The quality that belongs to the 32-bit screen; DeviceQualityFollowsTheRenderDepth covers other
  // depths.
  EXPECT_EQ(device->GetShades(), 256u);
  EXPECT_FALSE(device->GetDither());
  IDirect3DRMViewport2* viewport = window.GetD3DRMViewport();
  EXPECT_EQ(viewport->GetWidth(), 120u);
  EXPECT_EQ(viewport->GetHeight(), 90u);
  EXPECT_FLOAT_EQ(viewport->GetBack(), 5000.0f);

  // The viewport looks through the camera frame, a root frame with the two
  // eyes under it.
  IDirect3DRMFrame3* camera = window.GetCamera();
  ASSERT_NE(camera, nullptr);
  Ref<IDirect3DRMFrame3> parent;
  // For a root frame GetParent succeeds and gives null, so the result code and the pointer are
  // checked separately.
  ASSERT_EQ(camera->GetParent(parent.out()), D3DRM_OK);
  EXPECT_EQ(parent.get(), nullptr);
  for (IDirect3DRMFrame3* eye : {window.GetCameraLeft(), window.GetCameraRight()}) {
    Ref<IDirect3DRMFrame3> eyeParent;
    ASSERT_EQ(eye->GetParent(eyeParent.out()), D3DRM_OK);
    EXPECT_EQ(eyeParent.get(), camera);
  }
}

TEST_F(Window3D, GraphInfoHandsOutTheFifteenInterfacesWithoutReferences) {
  RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 0);
  // Taken before the calls: one reference leaked per call would leave the count 50 higher. Callers
  // therefore must not Release what they find in GraphInfo.
  const ULONG cameraReferences = duopanel::test::RefCount(window.GetCamera());
  GraphInfo info{};
  for (int frame = 0; frame < 50; ++frame) window.I_GetGraphInfo(info);
  EXPECT_EQ(duopanel::test::RefCount(window.GetCamera()), cameraReferences);
  EXPECT_EQ(info.D3DRM3, GetD3DRM3());
  EXPECT_EQ(info.D3DRM, GetD3DRM());
  EXPECT_EQ(info.DD2, window.GetDD2());
  EXPECT_EQ(info.D3D, nullptr);  // no immediate-mode set-up ran
  EXPECT_EQ(info.D3DRMDevice, window.GetD3DRM3Device());
  EXPECT_EQ(info.D3DRMViewport, window.GetD3DRMViewport());
  EXPECT_EQ(info.Camera, window.GetCamera());
  EXPECT_EQ(info.CameraLeft, window.GetCameraLeft());
  EXPECT_EQ(info.CameraRight, window.GetCameraRight());
  // Like D3D, these stay null until InitImmRender and InitImmViewport have run.
  EXPECT_EQ(info.D3DDevice, nullptr);
  EXPECT_EQ(info.Viewport, nullptr);
  EXPECT_EQ(info.Primary, window.GetPrimary());
  EXPECT_EQ(info.Render, window.GetRender());
  EXPECT_EQ(info.ZBuffer, window.GetZBuffer());
  EXPECT_EQ(info.Clipper, window.GetClipper());
}

TEST_F(Window3D, AFailedWindowsGraphInfoHoldsOnlyTheRetainedModeObject) {
  // A depth of 12 makes creation fail, as in the UnsupportedDepth row. The retained-mode object
  // does not belong to the window, so it is still handed out.
  RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 12);
  GraphInfo info{};
  window.I_GetGraphInfo(info);
  EXPECT_EQ(info.D3DRM3, GetD3DRM3());
  EXPECT_EQ(info.D3DRM, GetD3DRM());
  EXPECT_EQ(info.DD2, nullptr);
  EXPECT_EQ(info.D3DRMViewport, nullptr);
  EXPECT_EQ(info.Camera, nullptr);
  EXPECT_EQ(info.Primary, nullptr);
  EXPECT_EQ(info.Clipper, nullptr);
}

TEST_F(Window3D, WithoutThe3DPartEveryDeviceOperationIsNotInitialized) {
  // Flags of 0 leave out kRMWindow3D, so no surfaces, device or cameras are made.
  RMWindow window(hwnd_, 0, 0, 0, 2, 0);
  EXPECT_EQ(window.StartSI(), APPERR_NOT_INITIALIZED);
  EXPECT_EQ(window.StopSI(), APPERR_NOT_INITIALIZED);
  EXPECT_EQ(window.CombineInterlacedFrame(), APPERR_NOT_INITIALIZED);
  RECT rect{};
  EXPECT_EQ(window.I_GetSurfaceRect(rect), APPERR_NOT_INITIALIZED);
  // A made-up non-null value that is never followed; it lets the test see that I_Pick itself
  // writes null when there is nothing to pick.
  IDirect3DRMFrame3* frame = reinterpret_cast<IDirect3DRMFrame3*>(1);
  EXPECT_EQ(window.I_Pick(5, 5, &frame), 0.0f);
  EXPECT_EQ(frame, nullptr);
  // Unlike the calls above, this one answers 0 instead of an error code.
  EXPECT_EQ(window.I_NeedDXUpdateCall(), 0);
  EXPECT_EQ(window.GetCamera(), nullptr);
}

TEST_F(Window3D, DeviceQualityFollowsTheRenderDepth) {
  struct Row {
    int bpp;
    DWORD shades;
    BOOL dither;
  };
  // The depth is only an argument here; the device itself stays at 16 bits. The last row shows a
  // depth without a shade count of its own: with 8 the shades stay at the 99 set beforehand, but
  // dithering is still switched off.
  for (Row row : {Row{1, 4, TRUE}, Row{16, 32, FALSE}, Row{24, 256, FALSE}, Row{32, 256, FALSE}, Row{8, 99, FALSE}}) {
    RMWindow window(hwnd_, 0, 0, kRMWindow3D | kRMWindowSoftware, 2, 16);
    IDirect3DRMDevice3* device = window.GetD3DRM3Device();
    ASSERT_NE(device, nullptr);
    device->SetShades(99);
    // Starts from the opposite of what is expected, so a call that left dithering alone would be
    // caught.
    device->SetDither(!row.dither);
    EXPECT_TRUE(RMWindow::SetDeviceQuality(GetD3DRM3(), device, row.bpp));
    EXPECT_EQ(device->GetShades(), row.shades) << row.bpp;
    EXPECT_EQ(device->GetDither(), row.dither) << row.bpp;
  }
  EXPECT_FALSE(RMWindow::SetDeviceQuality(GetD3DRM3(), nullptr, 16));
}

TEST_F(Window3D, FindDeviceNamesTheDeviceForEachKind) {
  // The second argument chooses between hardware (0) and software (1). The result points to the
  // device's GUID and is null when there is no such device, so callers must check it before
  // following it.
  EXPECT_EQ(*RMWindow::FindDevice(kDeviceKindDirect, 0), IID_IDirect3DHALDevice);
  EXPECT_EQ(*RMWindow::FindDevice(kDeviceKindDirect, 1), IID_IDirect3DRGBDevice);
  EXPECT_EQ(*RMWindow::FindDevice(2, 0), IID_IDirect3DHALDevice);
  EXPECT_EQ(*RMWindow::FindDevice(2, 1), IID_IDirect3DRGBDevice);
  EXPECT_EQ(RMWindow::FindDevice(kDeviceKindMono, 0), nullptr);  // no mono device is offered
  // On a palette screen the hardware device cannot render: the software one.
  ResetTo(8);
  EXPECT_EQ(*RMWindow::FindDevice(2, 0), IID_IDirect3DRGBDevice);
}

// The window keeps none of the references it took once it is gone.
TEST_F(Window3D, DeletingTheWindowReleasesEveryReference) {
  // The baseline for the last check; the retained-mode object is shared and outlives the window.
  const ULONG d3drmReferences = duopanel::test::RefCount(GetD3DRM3());
  // Made with new so that its destructor runs in the middle of the test, before the counts are
  // looked at.
  auto* window = new RMWindow(hwnd_, 0, 0, kRMWindow3D, 2, 0);
  ASSERT_TRUE(window->isValid());
  ASSERT_EQ(window->InitImmRender(), 0);
  ASSERT_EQ(window->InitImmRender(), 0);  // again: each field lets go of what it held
  ASSERT_EQ(window->InitImmViewport(), 0);
  // The stereo calls run as well, so references taken on that path are part of what the destructor
  // has to give back.
  window->I_SetStereoBaseAndDistanse(2, 100);
  window->I_StartSI();
  window->I_StopSI();
  // Gathered after the immediate-mode set-up, because the D3D, device and viewport fields are null
  // before it.
  IUnknown* held[] = {window->GetDD2(),          window->GetD3D(),        window->GetD3DRM3Device(),
                      window->GetD3DRMViewport(), window->GetCamera(),     window->GetCameraLeft(),
                      window->GetCameraRight(),   window->GetD3DDevice(),  window->GetViewport(),
                      window->GetPrimary(),       window->GetRender(),     window->GetZBuffer(),
                      window->GetClipper()};
  for (IUnknown* object : held) {
    ASSERT_NE(object, nullptr);
    // One reference of the test's own keeps the pointer valid after the delete. If the window gave
    // back its references, the Release below is the one that lets the object go.
    object->AddRef();
  }
  delete window;
  for (IUnknown* object : held) object->Release();
  // Every object went with its last reference; the surfaces' video memory
  // and the retained-mode object tell.
  EXPECT_EQ(ddraw::VideoMemoryInUse(), 0u);
  EXPECT_EQ(duopanel::test::RefCount(GetD3DRM3()), d3drmReferences);
}

TEST_F(Window3D, CreatingAgainLetsGoOfWhatTheWindowHeld) {
  RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 0);
  IDirectDrawSurface4* oldRender = window.GetRender();
  // Keeps the old surface alive through the second creation, so that Release can return its count:
  // 0 means the window no longer held it.
  oldRender->AddRef();
  // Success is 1 here, while InitImmRender and its companions return 0.
  ASSERT_EQ(window.CreateOffScreenDevice(hwnd_, 64, 32, kRMWindow3D, 2, 0), 1);
  EXPECT_TRUE(window.isValid());
  EXPECT_EQ(oldRender->Release(), 0u);
  RECT rect{};
  ASSERT_EQ(window.GetSurfaceRect(rect), 0);
  EXPECT_EQ(rect.right, 64);
}

TEST_F(Window3D, InitImmRenderFillsTheImmediateModeFieldsWithTheirOwnInterfaces) {
  RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 0);
  IDirectDrawSurface4* render = window.GetRender();
  IDirectDrawSurface4* zBuffer = window.GetZBuffer();
  // Has to come before InitImmViewport, which needs the device made here. The render surface and
  // z-buffer pointers must come through unchanged.
  ASSERT_EQ(window.InitImmRender(), 0);
  ASSERT_NE(window.GetD3DDevice(), nullptr);
  ASSERT_NE(window.GetD3D(), nullptr);
  EXPECT_EQ(window.GetRender(), render);
  EXPECT_EQ(window.GetZBuffer(), zBuffer);
  // The z-buffer field holds a version-4 surface: its description is one.
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  // GetSurfaceDesc accepts only the structure size of its own interface version, so success with a
  // DDSURFACEDESC2 shows that the field is not an older interface in disguise.
  ASSERT_EQ(window.GetZBuffer()->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_ZBUFFER);
  ASSERT_EQ(window.InitImmViewport(), 0);
  ASSERT_NE(window.GetViewport(), nullptr);
  Ref<IDirect3DViewport3> current;
  // Creating the viewport is not enough: it must also have been made current on the device.
  ASSERT_EQ(window.GetD3DDevice()->GetCurrentViewport(current.out()), D3D_OK);
  EXPECT_NE(current.get(), nullptr);
  EXPECT_EQ(window.FiniImmViewport(), 0);
  EXPECT_EQ(window.GetViewport(), nullptr);
  // Failures in these calls show a message box, so an empty record means that none of the steps
  // complained.
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());

  // Run on a window that already has its immediate-mode device, so it must cope with filled
  // fields.
  ASSERT_EQ(window.InitImmRenderOffScreen(), 0);
  EXPECT_NE(window.GetD3DDevice(), nullptr);
}

TEST_F(Window3D, ImmediateModeWithoutADeviceShowsWhatFailed) {
  RMWindow window(hwnd_, 0, 0, 0, 2, 0);
  EXPECT_EQ(window.InitImmRender(), APPERR_NOT_INITIALIZED);
  EXPECT_EQ(window.InitImmViewport(), APPERR_NOT_INITIALIZED);
  // Boxes are recorded in the order shown, and SetUp cleared the record, so the two entries match
  // the two calls above: each failure both returns a code and shows one box.
  const auto boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "An error occurred while creating AdditionalGraphInterface.\n\r\n");
  EXPECT_EQ(boxes[1].text, "An error occurred while InitImmViewport.\n\r\n");
  EXPECT_EQ(boxes[0].caption, "Viewer Message");
}

}  // namespace
