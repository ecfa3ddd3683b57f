// Materials: their record and the handle that stands for them.
#include "d3d_fixture.h"

namespace d3d_test {
namespace {

// Checks that a material returns the record it was given, keeps one handle for a device, and that
// the handle stops working once the material is released. A handle is asked for against a device,
// so the tests that need one first build a small target and a device on it. The last test follows
// a handle through a viewport's background, before and after its material is gone.
class MaterialTest : public Direct3DTest {};

TEST_F(MaterialTest, KeepsItsRecordAndOneHandleForItsLife) {
  auto target = RenderTarget(8, 8, Rgb32(), DDSCAPS_SYSTEMMEMORY);
  auto device = Device(IID_IDirect3DRGBDevice, target.get());
  Ref<IDirect3DMaterial3> material;
  ASSERT_EQ(d3d_->CreateMaterial(material.out(), nullptr), D3D_OK);

  D3DMATERIAL written{};
  written.dwSize = sizeof(written);
  written.diffuse = {0.5f, 0.25f, 1, 1};
  written.specular = {0.75f, 0.75f, 0.75f, 1};
  written.power = 5;
  written.hTexture = 7;
  written.dwRampSize = 16;
  ASSERT_EQ(material->SetMaterial(&written), D3D_OK);
  D3DMATERIAL read{};
  // The size must be filled in before reading as well; GetMaterial refuses a record whose size is
  // wrong.
  read.dwSize = sizeof(read);
  ASSERT_EQ(material->GetMaterial(&read), D3D_OK);
  // Both records start zeroed, so comparing the raw bytes also covers fields that were never set,
  // such as ambient.
  EXPECT_EQ(std::memcmp(&read, &written, sizeof(read)), 0);

  D3DMATERIALHANDLE first = 0, second = 0;
  ASSERT_EQ(material->GetHandle(device.get(), &first), D3D_OK);
  ASSERT_EQ(material->GetHandle(device.get(), &second), D3D_OK);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(first, second);

  Ref<IDirect3DMaterial3> other;
  ASSERT_EQ(d3d_->CreateMaterial(other.out(), nullptr), D3D_OK);
  D3DMATERIALHANDLE otherHandle = 0;
  ASSERT_EQ(other->GetHandle(device.get(), &otherHandle), D3D_OK);
  EXPECT_NE(otherHandle, first);
}

TEST_F(MaterialTest, RefusesRecordsOfTheWrongSizeAndDevicesNotOfThisLayer) {
  Ref<IDirect3DMaterial3> material;
  ASSERT_EQ(d3d_->CreateMaterial(material.out(), nullptr), D3D_OK);
  D3DMATERIAL m{};
  // The full record is 80 bytes, so this is one DWORD short.
  m.dwSize = 76;
  EXPECT_EQ(material->SetMaterial(&m), DDERR_INVALIDPARAMS);
  EXPECT_EQ(material->GetMaterial(&m), DDERR_INVALIDPARAMS);
  EXPECT_EQ(material->SetMaterial(nullptr), DDERR_INVALIDPARAMS);
  D3DMATERIALHANDLE handle = 0;
  EXPECT_EQ(material->GetHandle(nullptr, &handle), DDERR_INVALIDPARAMS);
}

TEST_F(MaterialTest, AReleasedMaterialsHandleNoLongerServesAsBackground) {
  auto target = RenderTarget(8, 8, Rgb32(), DDSCAPS_SYSTEMMEMORY);
  auto device = Device(IID_IDirect3DRGBDevice, target.get());
  auto viewport = ViewportOn(device.get(), 8, 8);
  D3DMATERIALHANDLE handle = 0;
  {
    // The inner block ends the material's life while the handle value lives on outside it.
    Ref<IDirect3DMaterial3> material;
    ASSERT_EQ(d3d_->CreateMaterial(material.out(), nullptr), D3D_OK);
    D3DMATERIAL m{};
    m.dwSize = sizeof(m);
    m.diffuse = {1, 1, 1, 1};
    ASSERT_EQ(material->SetMaterial(&m), D3D_OK);
    ASSERT_EQ(material->GetHandle(device.get(), &handle), D3D_OK);
    ASSERT_EQ(viewport->SetBackground(handle), D3D_OK);
    // Clear takes its colour from the background material, here white, whereas Clear2 is given a
    // colour directly.
    ASSERT_EQ(viewport->Clear(0, nullptr, D3DCLEAR_TARGET), D3D_OK);
    EXPECT_EQ(ColorAt(target.get(), 4, 4), 0xFFFFFFu);
  }
  // The viewport does not keep the material alive. Clearing still succeeds, but setting the stale
  // handle again is refused.
  ASSERT_EQ(viewport->Clear(0, nullptr, D3DCLEAR_TARGET), D3D_OK);
  EXPECT_EQ(ColorAt(target.get(), 4, 4), 0u) << "a background that is gone clears to black";
  EXPECT_EQ(viewport->SetBackground(handle), DDERR_INVALIDPARAMS);
}

}  // namespace
}  // namespace d3d_test
