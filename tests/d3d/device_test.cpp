// Devices: what they are made on, how they describe themselves, their
// states, transforms and viewports.
#include "d3d_fixture.h"

#include <string>
#include <vector>

namespace d3d_test {
namespace {

// These tests build render targets and z-buffers with the fixture's helpers, ask for a device on
// them with the HRESULT they expect, and then question the device through its COM interfaces.
// Creation rules and render state values come from parameter tables, one test per row. Tests that
// narrow the offered formats do so before the device is made, because a device takes its formats
// at creation. The state and viewport tests share a software device and its target, made afresh in
// SetUp and released before the base fixture's TearDown.
struct CreationCase {
  const char* name;
  const GUID* device;
  DDPIXELFORMAT format;
  DWORD targetMemory;
  int zBits;  // 0: no z-buffer
  DWORD zMemory;
  HRESULT expected;
};

// GoogleTest prints a parameter through this operator when a case fails. Without it the report
// would show the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const CreationCase& c) { return out << c.name; }

// Direct3DTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring a second Test base.
class DeviceCreationTest : public Direct3DTest, public ::testing::WithParamInterface<CreationCase> {};

// The surfaces themselves must be created in every row, even where they are wrong for the device.
// Only the last step, making the device, may fail, so the expected code is the device's own
// verdict.
TEST_P(DeviceCreationTest, TakesOnlyTargetsAndZBuffersWhereTheDeviceLives) {
  const CreationCase& c = GetParam();
  auto target = RenderTarget(16, 16, c.format, c.targetMemory);
  ASSERT_TRUE(target);
  if (c.zBits != 0) {
    auto z = ZBufferSurface(16, 16, c.zBits, c.zMemory);
    ASSERT_TRUE(z);
    // The z-buffer has to be attached before the device is made, as the device judges what hangs
    // on its target at that moment. The local reference ends with this block, and from then on the
    // attachment keeps the z-buffer alive.
    ASSERT_EQ(target->AddAttachedSurface(z.get()), DD_OK);
  }
  auto device = Device(*c.device, target.get(), c.expected);
  // A refusal must also hand back no device, and a success must hand back one, so the pointer is
  // checked as well as the code.
  EXPECT_EQ(static_cast<bool>(device), c.expected == D3D_OK);
}

constexpr DWORD kVideo = DDSCAPS_VIDEOMEMORY, kSystem = DDSCAPS_SYSTEMMEMORY;

// The HAL device needs both surfaces in video memory. The RGB device takes a target from either
// memory but needs its z-buffer in system memory. Each refused row has a single fault, so its code
// can be tied to it: HalOnSystemMemory keeps the z-buffer in video memory and moves only the
// target. Eight-bit targets divide the devices too, refused by HAL and taken by RGB. The names
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceCreationTest,
    ::testing::Values(
        CreationCase{"HalInVideoMemory", &IID_IDirect3DHALDevice, Rgb32(), kVideo, 16, kVideo, D3D_OK},
        CreationCase{"HalWithoutZBuffer", &IID_IDirect3DHALDevice, Rgb565(), kVideo, 0, 0, D3D_OK},
        CreationCase{"HalOnSystemMemory", &IID_IDirect3DHALDevice, Rgb32(), kSystem, 16, kVideo,
                     D3DERR_SURFACENOTINVIDMEM},
        CreationCase{"HalZBufferInSystemMemory", &IID_IDirect3DHALDevice, Rgb32(), kVideo, 16, kSystem,
                     D3DERR_ZBUFF_NEEDS_VIDEOMEMORY},
        CreationCase{"RgbInSystemMemory", &IID_IDirect3DRGBDevice, Rgb555(), kSystem, 32, kSystem, D3D_OK},
        CreationCase{"RgbOnAVideoMemoryTarget", &IID_IDirect3DRGBDevice, Rgb32(), kVideo, 24, kSystem, D3D_OK},
        CreationCase{"RgbZBufferInVideoMemory", &IID_IDirect3DRGBDevice, Rgb32(), kSystem, 16, kVideo,
                     D3DERR_ZBUFF_NEEDS_SYSTEMMEMORY},
        CreationCase{"HalOnEightBits", &IID_IDirect3DHALDevice, Indexed8(), kVideo, 0, 0, DDERR_INVALIDPIXELFORMAT},
        CreationCase{"RgbOnEightBits", &IID_IDirect3DRGBDevice, Indexed8(), kSystem, 16, kSystem, D3D_OK},
        CreationCase{"RampIsNotOffered", &IID_IDirect3DRampDevice, Rgb32(), kSystem, 0, 0, D3DERR_INVALID_DEVICE}),
    [](const auto& info) { return std::string(info.param.name); });

// A suite of its own for tests that make their own surfaces and devices, since GoogleTest wants
// one fixture class per suite name.
class DeviceTest : public Direct3DTest {};

TEST_F(DeviceTest, RefusesSurfacesThatAreNotRenderTargets) {
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT);
  d.dwWidth = d.dwHeight = 8;
  // DDSCAPS_3DDEVICE is left out on purpose. The memory suits the RGB device, so the missing
  // capability is what earns DDERR_INVALIDCAPS, while a null target earns DDERR_INVALIDPARAMS.
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  auto plain = Create(d);
  Device(IID_IDirect3DRGBDevice, plain.get(), DDERR_INVALIDCAPS);
  Device(IID_IDirect3DRGBDevice, nullptr, DDERR_INVALIDPARAMS);
}

TEST_F(DeviceTest, RefusesAZBufferDepthTheDeviceDoesNotOffer) {
  d3d::OfferedFormats formats = d3d::DefaultOfferedFormats();
  // The list for HAL leaves out 32, yet a 32-bit z-buffer can still be created and attached below.
  // The refusal comes from the device, which compares the attached depth with its own offered
  // list.
  ASSERT_TRUE(d3d::ApplyZBufferFormatSetting("hal:16,24", &formats));
  d3d::OverrideOfferedFormats(formats);
  auto target = TargetWithZ(16, 16, Rgb32(), 32, DDSCAPS_VIDEOMEMORY);
  Device(IID_IDirect3DHALDevice, target.get(), DDERR_INVALIDPIXELFORMAT);
}

TEST_F(DeviceTest, RefusesATargetOfAnotherDirectDrawObject) {
  Ref<IDirectDraw> other1;
  ASSERT_EQ(DirectDrawCreate(nullptr, other1.out(), nullptr), DD_OK);
  Ref<IDirectDraw4> other;
  ASSERT_EQ(other1->QueryInterface(IID_IDirectDraw4, other.outVoid()), DD_OK);
  // DirectDraw creates no surfaces until a cooperative level is set, and the second object does
  // not share the first one's level.
  ASSERT_EQ(other->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT);
  d.dwWidth = d.dwHeight = 8;
  // The caps are those of a proper software render target, so the only thing wrong with this
  // surface is the DirectDraw object that owns it.
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
  Ref<IDirectDrawSurface4> foreign;
  ASSERT_EQ(other->CreateSurface(&d, foreign.out(), nullptr), DD_OK);
  Device(IID_IDirect3DRGBDevice, foreign.get(), DDERR_INVALIDPARAMS);
}

TEST_F(DeviceTest, HoldsItsTargetAndGivesBackItsSurfacesAndDirect3D) {
  auto target = TargetWithZ(16, 16, Rgb32(), 16, DDSCAPS_SYSTEMMEMORY);
  auto device = Device(IID_IDirect3DRGBDevice, target.get());
  ASSERT_TRUE(device);
  Ref<IDirectDrawSurface4> rendered;
  ASSERT_EQ(device->GetRenderTarget(rendered.out()), D3D_OK);
  // Plain pointer comparison is enough here: the device must give back the very interface it was
  // made on, not an equivalent one.
  EXPECT_EQ(rendered.get(), target.get());
  Ref<IDirect3D3> d3d;
  ASSERT_EQ(device->GetDirect3D(d3d.out()), D3D_OK);
  EXPECT_EQ(d3d.get(), d3d_.get());

  Ref<IDirect3DDevice2> second;
  ASSERT_EQ(device->QueryInterface(IID_IDirect3DDevice2, second.outVoid()), D3D_OK);
  Ref<IDirectDrawSurface> firstGeneration;
  // The second-generation interface returns a first-generation surface, so the result is queried
  // up to IDirectDrawSurface4 before it can be compared with the target.
  ASSERT_EQ(second->GetRenderTarget(firstGeneration.out()), D3D_OK);
  Ref<IDirectDrawSurface4> same;
  ASSERT_EQ(firstGeneration->QueryInterface(IID_IDirectDrawSurface4, same.outVoid()), DD_OK);
  EXPECT_EQ(same.get(), target.get());
  Ref<IDirect3DDevice> first;
  ASSERT_EQ(second->QueryInterface(IID_IDirect3DDevice, first.outVoid()), D3D_OK);
  Ref<IDirect3DDevice3> third;
  // The walk goes from the third generation to the second, the first and back to the third. It
  // must end at the starting pointer, which shows that the generations belong to one object.
  ASSERT_EQ(first->QueryInterface(IID_IDirect3DDevice3, third.outVoid()), D3D_OK);
  EXPECT_EQ(third.get(), device.get());
}

TEST_F(DeviceTest, CapsClaimEveryTextureFilterAndIndependentAddressing) {
  auto target = TargetWithZ(16, 16, Rgb32(), 16, DDSCAPS_SYSTEMMEMORY);
  auto device = Device(IID_IDirect3DRGBDevice, target.get());
  D3DDEVICEDESC hw{}, sw{};
  // Both sizes have to be set before GetCaps, which uses dwSize to learn how much it may fill.
  hw.dwSize = sw.dwSize = sizeof(D3DDEVICEDESC);
  ASSERT_EQ(device->GetCaps(&hw, &sw), D3D_OK);
  constexpr DWORD kFilters = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR | D3DPTFILTERCAPS_MIPNEAREST |
                             D3DPTFILTERCAPS_MIPLINEAR | D3DPTFILTERCAPS_LINEARMIPNEAREST |
                             D3DPTFILTERCAPS_LINEARMIPLINEAR;
  constexpr DWORD kAddressing = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                                D3DPTADDRESSCAPS_INDEPENDENTUV;
  // The software description is the one read, as an RGB device reports its abilities there.
  // Masking before comparing lets the device claim further bits without failing the test, while a
  // missing one still does.
  for (const D3DPRIMCAPS* caps : {&sw.dpcTriCaps, &sw.dpcLineCaps}) {
    EXPECT_EQ(caps->dwTextureFilterCaps & kFilters, kFilters);
    EXPECT_EQ(caps->dwTextureAddressCaps & kAddressing, kAddressing);
    EXPECT_EQ(caps->dwTextureAddressCaps & D3DPTADDRESSCAPS_BORDER, 0u) << "border texels are not offered";
  }
}

TEST_F(DeviceTest, GetCapsTellsASoftwareDeviceByItsHardwareColourModel) {
  auto video = TargetWithZ(16, 16, Rgb32(), 16, DDSCAPS_VIDEOMEMORY);
  auto system = TargetWithZ(16, 16, Rgb32(), 16, DDSCAPS_SYSTEMMEMORY);
  auto hal = Device(IID_IDirect3DHALDevice, video.get());
  auto rgb = Device(IID_IDirect3DRGBDevice, system.get());
  D3DDEVICEDESC hw{}, sw{};
  hw.dwSize = sw.dwSize = 252;
  ASSERT_EQ(hal->GetCaps(&hw, &sw), D3D_OK);
  EXPECT_EQ(hw.dcmColorModel, DWORD{D3DCOLOR_RGB});
  EXPECT_NE(hw.dpcTriCaps.dwTextureFilterCaps & D3DPTFILTERCAPS_LINEAR, 0u);
  // The same two structs are used again. The HAL call left D3DCOLOR_RGB in hw, so the 0 expected
  // next shows that the RGB device's call really wrote over the hardware description.
  ASSERT_EQ(rgb->GetCaps(&hw, &sw), D3D_OK);
  EXPECT_EQ(hw.dcmColorModel, 0u);
  EXPECT_EQ(sw.dcmColorModel, DWORD{D3DCOLOR_RGB});

  D3DDEVICEDESC small{};
  // With the smaller size GetCaps must stop writing at that length. The marker lies in a field
  // past it, so finding 0xABCD unchanged shows that nothing was written there, and dwSize must
  // stay as the caller set it.
  small.dwSize = kD3DDeviceDescSizeDx3;
  small.dwMinTextureWidth = 0xABCD;  // beyond what that size holds
  ASSERT_EQ(hal->GetCaps(&small, &sw), D3D_OK);
  EXPECT_EQ(small.dwSize, kD3DDeviceDescSizeDx3);
  EXPECT_EQ(small.dwMinTextureWidth, 0xABCDu);
  // A size that matches no known layout is refused rather than rounded to a near one.
  small.dwSize = 100;
  EXPECT_EQ(hal->GetCaps(&small, &sw), DDERR_INVALIDPARAMS);
}

TEST_F(DeviceTest, EnumeratesTheTextureFormatsItWasMadeWith) {
  d3d::OfferedFormats formats = d3d::DefaultOfferedFormats();
  // HAL and RGB get different lists, so a P8 entry in the enumeration would mean that the wrong
  // device's list was used.
  ASSERT_TRUE(d3d::ApplyTextureFormatSetting("hal:R5G6B5,X8R8G8B8;rgb:P8", &formats));
  d3d::OverrideOfferedFormats(formats);
  auto target = TargetWithZ(16, 16, Rgb32(), 16, DDSCAPS_VIDEOMEMORY);
  auto device = Device(IID_IDirect3DHALDevice, target.get());
  // The settings are put back while the device lives. If it looked them up at enumeration time,
  // the result would no longer be bound to the two formats chosen above.
  d3d::UseOfferedFormatsFromSettings();  // the device keeps what it was made with

  std::vector<DWORD> bits;
  ASSERT_EQ(device->EnumTextureFormats(
                [](LPDDPIXELFORMAT pf, LPVOID context) -> HRESULT {
                  // The callback is a plain function pointer, so the lambda cannot capture and the
                  // vector travels through the context argument.
                  static_cast<std::vector<DWORD>*>(context)->push_back(pf->dwRGBBitCount);
                  return D3DENUMRET_OK;
                },
                &bits),
            D3D_OK);
  // The order matters too: R5G6B5 stands first in the setting, so 16 comes before 32.
  EXPECT_EQ(bits, (std::vector<DWORD>{16, 32}));

  Ref<IDirect3DDevice2> second;
  ASSERT_EQ(device->QueryInterface(IID_IDirect3DDevice2, second.outVoid()), D3D_OK);
  std::vector<DWORD> described;
  ASSERT_EQ(second->EnumTextureFormats(
                [](LPDDSURFACEDESC desc, LPVOID context) -> HRESULT {
                  EXPECT_EQ(desc->dwSize, sizeof(DDSURFACEDESC));
                  EXPECT_NE(desc->dwFlags & DDSD_PIXELFORMAT, 0u);
                  static_cast<std::vector<DWORD>*>(context)->push_back(desc->ddpfPixelFormat.dwRGBBitCount);
                  // Cancelling after the first format leaves just 16 in the list, and the
                  // enumeration still returns D3D_OK because stopping early is no failure.
                  return D3DENUMRET_CANCEL;
                },
                &described),
            D3D_OK);
  EXPECT_EQ(described, (std::vector<DWORD>{16}));
}

// ---- States -------------------------------------------------------------------------------

class DeviceStateTest : public Direct3DTest {
 protected:
  // The base runs first because it makes the DirectDraw and Direct3D objects the helpers need.
  void SetUp() override {
    Direct3DTest::SetUp();
    target_ = TargetWithZ(16, 16, Rgb32(), 16, DDSCAPS_SYSTEMMEMORY);
    device_ = Device(IID_IDirect3DRGBDevice, target_.get());
    ASSERT_TRUE(device_);
  }
  // Members would otherwise be released by the fixture's destructor, which runs after TearDown and
  // so after the base's leak checks. The device goes before the target it holds.
  void TearDown() override {
    device_.reset();
    target_.reset();
    Direct3DTest::TearDown();
  }
  // Reads one render state. If the call fails, the marker 0xDEAD comes back and matches none of
  // the expected values. EXPECT is used because ASSERT cannot stand in a function that returns a
  // value.
  DWORD Render(D3DRENDERSTATETYPE state) {
    DWORD value = 0xDEAD;
    EXPECT_EQ(device_->GetRenderState(state, &value), D3D_OK);
    return value;
  }

  Ref<IDirectDrawSurface4> target_;
  Ref<IDirect3DDevice3> device_;
};

TEST_F(DeviceStateTest, StartsWithDirect3DsDefaults) {
  EXPECT_EQ(Render(D3DRENDERSTATE_ZENABLE), DWORD{D3DZB_TRUE}) << "a z-buffer is attached";
  EXPECT_EQ(Render(D3DRENDERSTATE_SHADEMODE), DWORD{D3DSHADE_GOURAUD});
  EXPECT_EQ(Render(D3DRENDERSTATE_FILLMODE), DWORD{D3DFILL_SOLID});
  EXPECT_EQ(Render(D3DRENDERSTATE_CULLMODE), DWORD{D3DCULL_CCW});
  EXPECT_EQ(Render(D3DRENDERSTATE_ZFUNC), DWORD{D3DCMP_LESSEQUAL});
  EXPECT_EQ(Render(D3DRENDERSTATE_TEXTUREMAG), DWORD{D3DFILTER_NEAREST});
  EXPECT_EQ(Render(D3DRENDERSTATE_TEXTUREMIN), DWORD{D3DFILTER_NEAREST});
  EXPECT_EQ(Render(D3DRENDERSTATE_TEXTUREMAPBLEND), DWORD{D3DTBLEND_MODULATE});
  EXPECT_EQ(Render(D3DRENDERSTATE_TEXTUREHANDLE), 0u);
  EXPECT_EQ(Render(D3DRENDERSTATE_FOGENABLE), DWORD{FALSE});

  // The default of ZENABLE depends on the target: a second device on a target without a z-buffer
  // starts with it off.
  auto bare = RenderTarget(16, 16, Rgb32(), DDSCAPS_SYSTEMMEMORY);
  auto withoutZ = Device(IID_IDirect3DRGBDevice, bare.get());
  DWORD z = 0xDEAD;
  ASSERT_EQ(withoutZ->GetRenderState(D3DRENDERSTATE_ZENABLE, &z), D3D_OK);
  EXPECT_EQ(z, DWORD{D3DZB_FALSE});
}

// A row with accepted false expects DDERR_INVALIDPARAMS and an unchanged state.
struct StateValue {
  D3DRENDERSTATETYPE state;
  DWORD value;
  bool accepted;
};

class RenderStateValueTest : public DeviceStateTest, public ::testing::WithParamInterface<StateValue> {};

TEST_P(RenderStateValueTest, KeepsWhatItAcceptsAndLeavesTheRest) {
  const StateValue& c = GetParam();
  // The old value is read first so that a refused call can be shown to change nothing. For ZFUNC
  // with 9, LESSEQUAL is read before and must be read again after.
  const DWORD before = Render(c.state);
  EXPECT_EQ(device_->SetRenderState(c.state, c.value), c.accepted ? D3D_OK : DDERR_INVALIDPARAMS);
  EXPECT_EQ(Render(c.state), c.accepted ? c.value : before);
}

// Several refused values lie just outside an enumeration: shade modes start at 1, compare
// functions end at 8 and blend factors at 13, so 0, 9 and 14 fall out. D3DFILTER_MIPLINEAR is a
// real filter but is refused for magnification, where smaller mip levels have no use. Minification
// takes the mip filters.
INSTANTIATE_TEST_SUITE_P(
    Values, RenderStateValueTest,
    ::testing::Values(StateValue{D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_LINEAR, true},
                      StateValue{D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_MIPLINEAR, false},
                      StateValue{D3DRENDERSTATE_TEXTUREMIN, D3DFILTER_LINEARMIPLINEAR, true},
                      StateValue{D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT, true},
                      StateValue{D3DRENDERSTATE_SHADEMODE, 0, false},
                      StateValue{D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME, true},
                      StateValue{D3DRENDERSTATE_ZENABLE, D3DZB_FALSE, true},
                      StateValue{D3DRENDERSTATE_ZFUNC, 9, false},
                      StateValue{D3DRENDERSTATE_FOGENABLE, TRUE, true},
                      StateValue{D3DRENDERSTATE_FOGCOLOR, 0x00804020, true},
                      StateValue{D3DRENDERSTATE_ALPHABLENDENABLE, TRUE, true},
                      StateValue{D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA, true},
                      StateValue{D3DRENDERSTATE_DESTBLEND, 14, false},
                      StateValue{D3DRENDERSTATE_STIPPLEPATTERN00, 0x55, true}));

TEST_F(DeviceStateTest, NumbersThatNameNoRenderStateAreRefused) {
  // Set and Get must both refuse each number, so that none can be stored through one and missed by
  // the other. The number is streamed into the message to tell the rounds of the loop apart.
  for (DWORD state : {0u, 42u, 61u, 96u, 127u, 136u, 200u}) {
    DWORD value = 0;
    EXPECT_EQ(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), 1), DDERR_INVALIDPARAMS) << state;
    EXPECT_EQ(device_->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &value), DDERR_INVALIDPARAMS)
        << state;
  }
}

TEST_F(DeviceStateTest, TextureAddressSetsBothDirections) {
  // One write to the combined state must show up in the separate U and V states, which are what is
  // read back.
  ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_CLAMP), D3D_OK);
  EXPECT_EQ(Render(D3DRENDERSTATE_TEXTUREADDRESSU), DWORD{D3DTADDRESS_CLAMP});
  EXPECT_EQ(Render(D3DRENDERSTATE_TEXTUREADDRESSV), DWORD{D3DTADDRESS_CLAMP});
}

TEST_F(DeviceStateTest, LightStatesReadBackAndTheColourModelStaysRgb) {
  ASSERT_EQ(device_->SetLightState(D3DLIGHTSTATE_AMBIENT, 0x37373737), D3D_OK);
  DWORD value = 0;
  ASSERT_EQ(device_->GetLightState(D3DLIGHTSTATE_AMBIENT, &value), D3D_OK);
  EXPECT_EQ(value, 0x37373737u);
  // The refused write must leave the colour model alone, so it is read back afterwards and must
  // still be RGB.
  EXPECT_EQ(device_->SetLightState(D3DLIGHTSTATE_COLORMODEL, D3DCOLOR_MONO), DDERR_INVALIDPARAMS);
  ASSERT_EQ(device_->GetLightState(D3DLIGHTSTATE_COLORMODEL, &value), D3D_OK);
  EXPECT_EQ(value, DWORD{D3DCOLOR_RGB});
  EXPECT_EQ(device_->SetLightState(static_cast<D3DLIGHTSTATETYPE>(9), 0), DDERR_INVALIDPARAMS);
}

TEST_F(DeviceStateTest, TransformsReadBackAndMultiplyOnTheLeft) {
  D3DMATRIX scale = Identity();
  scale._11 = 2;
  D3DMATRIX move = Identity();
  move._41 = 5;
  ASSERT_EQ(device_->SetTransform(D3DTRANSFORMSTATE_WORLD, &move), D3D_OK);
  // The given matrix goes to the left of the stored one. With row vectors, x = 1 becomes 2 and
  // then 7. The other order would scale the move as well and leave 10 in _41, so the 5 below
  // settles which order was used.
  ASSERT_EQ(device_->MultiplyTransform(D3DTRANSFORMSTATE_WORLD, &scale), D3D_OK);
  D3DMATRIX world{};
  ASSERT_EQ(device_->GetTransform(D3DTRANSFORMSTATE_WORLD, &world), D3D_OK);
  // scale * move: a point is scaled first, then moved.
  EXPECT_EQ(world._11, 2);
  EXPECT_EQ(world._41, 5);
  EXPECT_EQ(device_->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(4), &move), DDERR_INVALIDPARAMS);
}

TEST_F(DeviceStateTest, ScenesDoNotNest) {
  EXPECT_EQ(device_->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
  EXPECT_EQ(device_->BeginScene(), D3D_OK);
  // The refused call leaves the open scene as it was, so one EndScene closes it.
  EXPECT_EQ(device_->BeginScene(), D3DERR_SCENE_IN_SCENE);
  EXPECT_EQ(device_->EndScene(), D3D_OK);
}

// ---- Viewports on devices -----------------------------------------------------------------

TEST_F(DeviceStateTest, ACurrentViewportMustHaveBeenAddedAndHaveData) {
  D3DVERTEX v[3] = {};
  // The checks climb step by step: no current viewport, then one that was never added, one added
  // twice, and one made current but without data. Each step has its own code, so the order of the
  // calls must stay.
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_VERTEX, v, 3, 0), D3DERR_INVALIDCURRENTVIEWPORT);
  Ref<IDirect3DViewport3> viewport;
  ASSERT_EQ(d3d_->CreateViewport(viewport.out(), nullptr), D3D_OK);
  EXPECT_EQ(device_->SetCurrentViewport(viewport.get()), DDERR_INVALIDPARAMS);
  ASSERT_EQ(device_->AddViewport(viewport.get()), D3D_OK);
  EXPECT_EQ(device_->AddViewport(viewport.get()), DDERR_INVALIDPARAMS);
  ASSERT_EQ(device_->SetCurrentViewport(viewport.get()), D3D_OK);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_VERTEX, v, 3, 0), D3DERR_VIEWPORTDATANOTSET);
  Ref<IDirect3DViewport3> current;
  ASSERT_EQ(device_->GetCurrentViewport(current.out()), D3D_OK);
  EXPECT_EQ(current.get(), viewport.get());
  // Taking the current viewport off the device also ends its being current, so the next query
  // finds none.
  ASSERT_EQ(device_->DeleteViewport(viewport.get()), D3D_OK);
  EXPECT_EQ(device_->GetCurrentViewport(current.out()), D3DERR_INVALIDCURRENTVIEWPORT);
}

TEST_F(DeviceStateTest, AViewportBelongsToOneDeviceAtATime) {
  auto otherTarget = RenderTarget(16, 16, Rgb32(), DDSCAPS_SYSTEMMEMORY);
  auto other = Device(IID_IDirect3DRGBDevice, otherTarget.get());
  Ref<IDirect3DViewport3> viewport;
  ASSERT_EQ(d3d_->CreateViewport(viewport.out(), nullptr), D3D_OK);
  ASSERT_EQ(device_->AddViewport(viewport.get()), D3D_OK);
  EXPECT_EQ(other->AddViewport(viewport.get()), DDERR_INVALIDPARAMS);
  // The viewport is free for another device only after its first device gives it up. Asking the
  // other device alone is not enough.
  ASSERT_EQ(device_->DeleteViewport(viewport.get()), D3D_OK);
  EXPECT_EQ(other->AddViewport(viewport.get()), D3D_OK);
}

TEST_F(DeviceStateTest, AViewportOutlivingItsDeviceCannotClear) {
  Ref<IDirect3DViewport3> viewport;
  ASSERT_EQ(d3d_->CreateViewport(viewport.out(), nullptr), D3D_OK);
  D3DVIEWPORT2 data = ViewportData(0, 0, 16, 16);
  // Data can be set before the viewport has a device. The failing Clear after it is therefore due
  // to the missing device, not to missing data.
  ASSERT_EQ(viewport->SetViewport2(&data), D3D_OK);
  EXPECT_EQ(viewport->Clear(0, nullptr, D3DCLEAR_TARGET), D3DERR_VIEWPORTHASNODEVICE);
  ASSERT_EQ(device_->AddViewport(viewport.get()), D3D_OK);
  EXPECT_EQ(viewport->Clear(0, nullptr, D3DCLEAR_TARGET), D3D_OK);
  // The fixture's reference is the last one, so the device goes away here. The viewport must
  // notice and report that it has no device rather than use the old pointer.
  device_.reset();
  EXPECT_EQ(viewport->Clear(0, nullptr, D3DCLEAR_TARGET), D3DERR_VIEWPORTHASNODEVICE);
}

TEST_F(DeviceStateTest, RefusesUnknownPrimitivesAndVertexTypes) {
  // A current viewport with data is in place, so the refusals below can come only from the
  // arguments.
  auto viewport = ViewportOn(device_.get(), 16, 16);
  D3DVERTEX v[3] = {};
  EXPECT_EQ(device_->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(7), D3DVT_VERTEX, v, 3, 0),
            D3DERR_INVALIDPRIMITIVETYPE);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 4, v, 3, 0), D3DERR_INVALIDVERTEXTYPE);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ | D3DFVF_DIFFUSE, v, 3, 0),
            D3DERR_INVALIDVERTEXTYPE);
  // D3DFVF_VERTEX describes the same layout as D3DVERTEX and is accepted, while the flexible
  // format before it is not. The three vertices coincide, so only the return code matters.
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, v, 3, 0), D3D_OK);
  // Three indices are promised but the index pointer is null, which must be caught before anything
  // is read.
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DVT_VERTEX, v, 3, nullptr, 3, 0),
            DDERR_INVALIDPARAMS);
}

}  // namespace
}  // namespace d3d_test
