// IDirect3D3: how it is reached, device enumeration and search, z-buffer
// format enumeration, and creation of its objects.
#include "d3d_fixture.h"

#include <string>
#include <vector>

namespace d3d_test {
namespace {

// These tests query the Direct3D object for its interfaces, walk its devices and z-buffer formats,
// search for devices by model, GUID or capability, and create materials and viewports from it.
// Enumeration callbacks gather what they see through the context pointer, and the results are
// compared in order because the order is part of the contract. FindDevice returns the first match
// in that order, so a search that asks for nothing gives the HAL device. Tests that need
// particular depths override the offered formats before they ask.
class Direct3DObjectTest : public Direct3DTest {};

TEST_F(Direct3DObjectTest, IsReachedFromDirectDrawAndLeadsBackToIt) {
  Ref<IDirectDraw4> back;
  ASSERT_EQ(d3d_->QueryInterface(IID_IDirectDraw4, back.outVoid()), DD_OK);
  EXPECT_EQ(back.get(), dd_.get());
  Ref<IDirect3D3> again;
  EXPECT_EQ(d3d_->QueryInterface(IID_IDirect3D3, again.outVoid()), DD_OK);
  EXPECT_EQ(again.get(), d3d_.get());
}

TEST_F(Direct3DObjectTest, KeepsItsDirectDrawObjectAlive) {
  // Counts are compared with a starting value, as the fixture already holds references. One more
  // Direct3D interface must add exactly one, and the end of the inner block must give it back.
  const ULONG before = RefCount(dd_.get());
  {
    Ref<IDirect3D3> other;
    ASSERT_EQ(dd_->QueryInterface(IID_IDirect3D3, other.outVoid()), DD_OK);
    EXPECT_EQ(RefCount(dd_.get()), before + 1);
  }
  EXPECT_EQ(RefCount(dd_.get()), before);
}

TEST_F(Direct3DObjectTest, EnumeratesTheHalDeviceFirstThenTheRgbDevice) {
  struct Seen {
    GUID guid;
    DWORD hardwareModel, softwareModel;
  };
  std::vector<Seen> seen;
  auto callback = [](GUID* guid, LPSTR, LPSTR, LPD3DDEVICEDESC hw, LPD3DDEVICEDESC sw, LPVOID context) -> HRESULT {
    // The GUID and models are copied during the call, so nothing depends on the callback's
    // pointers afterwards.
    static_cast<std::vector<Seen>*>(context)->push_back({*guid, hw->dcmColorModel, sw->dcmColorModel});
    return D3DENUMRET_OK;
  };
  ASSERT_EQ(d3d_->EnumDevices(callback, &seen), D3D_OK);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].guid == IID_IDirect3DHALDevice);
  EXPECT_EQ(seen[0].hardwareModel, DWORD{D3DCOLOR_RGB});
  EXPECT_EQ(seen[0].softwareModel, 0u);
  EXPECT_TRUE(seen[1].guid == IID_IDirect3DRGBDevice);
  EXPECT_EQ(seen[1].hardwareModel, 0u) << "a software device has no hardware colour model";
  EXPECT_EQ(seen[1].softwareModel, DWORD{D3DCOLOR_RGB});
}

// ---- FindDevice ---------------------------------------------------------------------

struct SearchCase {
  const char* name;
  DWORD flags;
  // Counts only when flags holds D3DFDS_HARDWARE. RgbModelPrefersHardware leaves it FALSE without
  // the flag and still expects the HAL device.
  BOOL hardware;
  D3DCOLORMODEL model;
  HRESULT expected;
  // Null where the search is expected to find nothing.
  const GUID* found;
};

class FindDeviceTest : public Direct3DTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(FindDeviceTest, FindsTheFirstDeviceThatMatches) {
  const SearchCase& c = GetParam();
  D3DFINDDEVICESEARCH search{};
  search.dwSize = sizeof(search);
  search.dwFlags = c.flags;
  search.bHardware = c.hardware;
  search.dcmColorModel = c.model;
  D3DFINDDEVICERESULT result{};
  // The size of the full result: 20 bytes of size and GUID plus two descriptions of 252 bytes, 524
  // in all.
  result.dwSize = 0x20C;
  ASSERT_EQ(d3d_->FindDevice(&search, &result), c.expected);
  // A failed search has no result to look at.
  if (c.found == nullptr) return;
  EXPECT_TRUE(result.guid == *c.found);
  const bool hal = *c.found == IID_IDirect3DHALDevice;
  EXPECT_EQ(result.ddHwDesc.dwSize, sizeof(D3DDEVICEDESC));
  EXPECT_EQ(result.ddSwDesc.dwSize, sizeof(D3DDEVICEDESC));
  // Both descriptions carry a size, so dwFlags is what tells a filled one from an empty one.
  EXPECT_EQ(result.ddHwDesc.dwFlags != 0, hal) << "the hardware description is filled for the HAL device only";
  EXPECT_EQ(result.ddSwDesc.dwFlags != 0, !hal);
}

// The first two rows ask for the same colour model. Adding D3DFDS_HARDWARE with FALSE passes over
// the HAL device and moves the answer to RGB.
INSTANTIATE_TEST_SUITE_P(
    Searches, FindDeviceTest,
    ::testing::Values(
        SearchCase{"RgbModelPrefersHardware", D3DFDS_COLORMODEL, FALSE, D3DCOLOR_RGB, D3D_OK, &IID_IDirect3DHALDevice},
        SearchCase{"RgbModelInSoftware", D3DFDS_COLORMODEL | D3DFDS_HARDWARE, FALSE, D3DCOLOR_RGB, D3D_OK,
                   &IID_IDirect3DRGBDevice},
        SearchCase{"HardwareOnly", D3DFDS_HARDWARE, TRUE, 0, D3D_OK, &IID_IDirect3DHALDevice},
        SearchCase{"MonoModelIsNotOffered", D3DFDS_COLORMODEL, FALSE, D3DCOLOR_MONO, DDERR_NOTFOUND, nullptr},
        SearchCase{"NothingAskedFindsTheFirst", 0, FALSE, 0, D3D_OK, &IID_IDirect3DHALDevice}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Direct3DObjectTest, FindDeviceMatchesGuidsAndCaps) {
  D3DFINDDEVICESEARCH search{};
  search.dwSize = sizeof(search);
  search.dwFlags = D3DFDS_GUID;
  search.guid = IID_IDirect3DRGBDevice;
  D3DFINDDEVICERESULT result{};
  result.dwSize = sizeof(result);
  ASSERT_EQ(d3d_->FindDevice(&search, &result), D3D_OK);
  EXPECT_TRUE(result.guid == IID_IDirect3DRGBDevice);

  search.guid = IID_IDirect3DRampDevice;
  EXPECT_EQ(d3d_->FindDevice(&search, &result), DDERR_NOTFOUND);

  // The flags are replaced, not added to, so the Ramp GUID still in the struct no longer counts
  // and the search succeeds on filters alone.
  search.dwFlags = D3DFDS_TRIANGLES | D3DFDS_TEXTUREFILTERCAPS;
  search.dpcPrimCaps.dwTextureFilterCaps = D3DPTFILTERCAPS_LINEAR | D3DPTFILTERCAPS_MIPLINEAR;
  EXPECT_EQ(d3d_->FindDevice(&search, &result), D3D_OK);
  // The filter bits stay set as well but lose their flag, so the alpha compare bit alone makes
  // this search fail.
  search.dwFlags = D3DFDS_TRIANGLES | D3DFDS_ALPHACMPCAPS;
  search.dpcPrimCaps.dwAlphaCmpCaps = D3DPCMPCAPS_GREATER;  // no alpha test
  EXPECT_EQ(d3d_->FindDevice(&search, &result), DDERR_NOTFOUND);
}

TEST_F(Direct3DObjectTest, FindDeviceFillsTheSmallerResultsOfEarlierCallers) {
  D3DFINDDEVICESEARCH search{};
  search.dwSize = sizeof(search);
  // The result with two 204-byte descriptions: the software one starts
  // right after the hardware one.
  std::vector<BYTE> bytes(20 + 2 * kD3DDeviceDescSizeDx5, 0xCC);
  // The buffer is 20 + 2 * 204 = 428 bytes, shorter than the full struct. Only dwSize and the
  // hardware description's leading fields may be reached through this pointer.
  auto* result = reinterpret_cast<D3DFINDDEVICERESULT*>(bytes.data());
  result->dwSize = static_cast<DWORD>(bytes.size());
  ASSERT_EQ(d3d_->FindDevice(&search, result), D3D_OK);
  DWORD softwareSize = 0;
  // The software description starts at byte 224 here. The struct's ddSwDesc member assumes the
  // longer hardware description and would point further on, so the size is copied out by offset.
  std::memcpy(&softwareSize, bytes.data() + 20 + kD3DDeviceDescSizeDx5, 4);
  EXPECT_EQ(result->ddHwDesc.dwSize, kD3DDeviceDescSizeDx5);
  EXPECT_EQ(softwareSize, kD3DDeviceDescSizeDx5);

  result->dwSize = 100;
  EXPECT_EQ(d3d_->FindDevice(&search, result), DDERR_INVALIDPARAMS);
  search.dwSize = 0x58;
  // The good result size is restored so that the search struct's wrong size is the only reason
  // left for the refusal.
  result->dwSize = static_cast<DWORD>(bytes.size());
  EXPECT_EQ(d3d_->FindDevice(&search, result), DDERR_INVALIDPARAMS);
}

TEST_F(Direct3DObjectTest, DescribesRenderAndZBufferDepths) {
  d3d::OfferedFormats formats = d3d::DefaultOfferedFormats();
  // Each device gets its own list, and 24s8 is the only 24-bit entry for HAL. A 24 in the HAL
  // depths would therefore come from the stencil format.
  ASSERT_TRUE(d3d::ApplyZBufferFormatSetting("hal:16,24s8;rgb:24,32", &formats));
  d3d::OverrideOfferedFormats(formats);
  D3DFINDDEVICESEARCH search{};
  search.dwSize = sizeof(search);
  D3DFINDDEVICERESULT result{};
  result.dwSize = sizeof(result);
  ASSERT_EQ(d3d_->FindDevice(&search, &result), D3D_OK);
  EXPECT_EQ(result.ddHwDesc.dwDeviceRenderBitDepth, DWORD{DDBD_16 | DDBD_24 | DDBD_32});
  EXPECT_EQ(result.ddHwDesc.dwDeviceZBufferBitDepth, DWORD{DDBD_16}) << "stencil formats are not plain depths";

  // bHardware is still zero from the initialiser, so this flag asks for a software device and the
  // RGB description is the one filled.
  search.dwFlags = D3DFDS_HARDWARE;
  ASSERT_EQ(d3d_->FindDevice(&search, &result), D3D_OK);
  EXPECT_EQ(result.ddSwDesc.dwDeviceRenderBitDepth, DWORD{DDBD_8 | DDBD_16 | DDBD_24 | DDBD_32});
  EXPECT_EQ(result.ddSwDesc.dwDeviceZBufferBitDepth, DWORD{DDBD_24 | DDBD_32});
}

// ---- EnumZBufferFormats ---------------------------------------------------------------

std::vector<DDPIXELFORMAT> ZFormats(IDirect3D3* d3d, const GUID& device, HRESULT* result, int stopAfter = 100) {
  // Carries the list and the limit into the callback, which cannot capture them.
  struct Context {
    std::vector<DDPIXELFORMAT> seen;
    int stopAfter;
  } context{{}, stopAfter};
  *result = d3d->EnumZBufferFormats(
      device,
      [](LPDDPIXELFORMAT pf, LPVOID raw) -> HRESULT {
        auto* c = static_cast<Context*>(raw);
        c->seen.push_back(*pf);
        // The size is taken after the push, so stopAfter = 1 gives 1 < 1, which is false, and
        // cancels with one format collected.
        return static_cast<int>(c->seen.size()) < c->stopAfter ? D3DENUMRET_OK : D3DENUMRET_CANCEL;
      },
      &context);
  return context.seen;
}

TEST_F(Direct3DObjectTest, EnumeratesEachDevicesZBufferFormatsInTheSettingsOrder) {
  d3d::OfferedFormats formats = d3d::DefaultOfferedFormats();
  // The setting is deliberately not sorted by depth. A list that came back sorted would fail the
  // checks by position below.
  ASSERT_TRUE(d3d::ApplyZBufferFormatSetting("hal:24s8,16,24;rgb:32", &formats));
  d3d::OverrideOfferedFormats(formats);
  HRESULT result;
  const auto hal = ZFormats(d3d_.get(), IID_IDirect3DHALDevice, &result);
  ASSERT_EQ(result, D3D_OK);
  ASSERT_EQ(hal.size(), 3u);
  EXPECT_EQ(hal[0].dwFlags, DWORD{DDPF_ZBUFFER | DDPF_STENCILBUFFER});
  EXPECT_EQ(hal[1].dwZBufferBitDepth, 16u);
  EXPECT_EQ(hal[2].dwZBufferBitDepth, 24u);
  const auto rgb = ZFormats(d3d_.get(), IID_IDirect3DRGBDevice, &result);
  ASSERT_EQ(rgb.size(), 1u);
  EXPECT_EQ(rgb[0].dwZBufferBitDepth, 32u);
  EXPECT_EQ(rgb[0].dwZBitMask, 0xFFFFFFFFu);
}

TEST_F(Direct3DObjectTest, ZBufferEnumerationStopsWhenTheCallbackCancels) {
  HRESULT result;
  EXPECT_EQ(ZFormats(d3d_.get(), IID_IDirect3DHALDevice, &result, 1).size(), 1u);
  // Stopping by the callback counts as success, while a device that is not offered gives an error.
  EXPECT_EQ(result, D3D_OK);
  ZFormats(d3d_.get(), IID_IDirect3DRampDevice, &result);
  EXPECT_EQ(result, D3DERR_INVALID_DEVICE);
}

TEST_F(Direct3DObjectTest, CreationRefusesAggregationAndMissingResults) {
  Ref<IDirect3DMaterial3> material;
  // Any non-null outer object asks for aggregation, so the DirectDraw object serves. The out
  // pointer must stay empty on refusal.
  EXPECT_EQ(d3d_->CreateMaterial(material.out(), dd_.get()), CLASS_E_NOAGGREGATION);
  EXPECT_FALSE(material);
  EXPECT_EQ(d3d_->CreateMaterial(nullptr, nullptr), DDERR_INVALIDPARAMS);
  Ref<IDirect3DViewport3> viewport;
  EXPECT_EQ(d3d_->CreateViewport(viewport.out(), nullptr), D3D_OK);
  Ref<IDirect3DViewport> first;
  EXPECT_EQ(viewport->QueryInterface(IID_IDirect3DViewport, first.outVoid()), D3D_OK);
  // IDirect3DViewport3 derives from IDirect3DViewport, so the cast gives the address the query
  // must return.
  EXPECT_EQ(static_cast<IDirect3DViewport*>(viewport.get()), first.get()) << "one object for every generation";
}

}  // namespace
}  // namespace d3d_test
