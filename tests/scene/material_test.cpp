// Immediate-mode materials: the record and its lazy commit, the texture
// handle they carry, background and selection, the device events over all
// materials, and the traces of failures.
#include "texture_fixture.h"

#include <scene/material.h>

#include "com_ref.h"

namespace scene_test {
namespace {

using duopanel::test::RefCount;

// Drives Material against a device created for each test, comparing its own getters with the
// D3DMATERIAL read back from the COM object. Setters change only the record inside the Material;
// the object sees the new values when a later call commits them, so tests that read through
// Committed must first make the object with Create. The static device events take no material:
// they work over the shared Material::list, which a Material joins when constructed and leaves
// when destroyed. A local material therefore takes part in them just by being in scope.
class Materials : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    ASSERT_TRUE(device_.Create(DeviceKind::Rgb));
  }
  // What the material object holds now.
  static D3DMATERIAL Committed(Material& material) {
    D3DMATERIAL m{};
    // Direct3D reads dwSize to recognise the structure, so it is filled in before the call. The
    // material must already have its object, because the pointer is used unchecked.
    m.dwSize = sizeof m;
    EXPECT_EQ(material.GetMaterial()->GetMaterial(&m), D3D_OK);
    return m;
  }
  // Passing the device as well is what yields a handle: with a null device the object is still
  // made but its handle stays 0.
  void Create(Material& material) { material.CreateMaterial(device_.Direct3D(), device_.Device()); }
};

TEST_F(Materials, ANewMaterialIsOpaqueBlackWithRampSixteen) {
  Material material;
  const D3DVECTOR diffuse = material.GetDiffuse();
  EXPECT_EQ(diffuse.x, 0.0f);
  EXPECT_EQ(diffuse.y, 0.0f);
  EXPECT_EQ(diffuse.z, 0.0f);
  EXPECT_EQ(material.GetAlpha(), 1.0f);
  EXPECT_EQ(material.GetRampSize(), 16u);
  // The values above come from the record alone; until CreateMaterial there is no object, so both
  // handles read 0.
  EXPECT_EQ(material.GetMaterial(), nullptr);
  EXPECT_EQ(material.GetHandle(), 0u);
  EXPECT_EQ(material.GetTextureHandle(), 0u);
}

TEST_F(Materials, ChangesReachTheObjectAtTheNextCommit) {
  Material material;
  Create(material);
  ASSERT_NE(material.GetMaterial(), nullptr);
  EXPECT_NE(material.GetHandle(), 0u);
  material.SetDiffuse({0.25f, 0.5f, 0.75f});
  material.SetAlpha(0.5f);
  material.SetPower(8);
  // Committed reads the object, which still holds the black it was made with: green is 0 although
  // the record already says 0.5.
  EXPECT_EQ(Committed(material).diffuse.g, 0.0f);  // not yet
  material.GetTextureHandle();                    // commits first
  const D3DMATERIAL m = Committed(material);
  EXPECT_EQ(m.diffuse.r, 0.25f);
  EXPECT_EQ(m.diffuse.g, 0.5f);
  EXPECT_EQ(m.diffuse.b, 0.75f);
  EXPECT_EQ(m.diffuse.a, 0.5f);
  EXPECT_EQ(m.power, 8.0f);
  // A clean record commits nothing.
  EXPECT_EQ(material.Set(), 0);
}

// No object is made, so this tests the record alone. The checked component differs from the same
// component of the other three colours (y is 0.2, 0.5, 0.8 and 0), so a setter writing to the
// wrong field would show.
TEST_F(Materials, EachColourHasItsOwnField) {
  Material material;
  material.SetAmbient({0.1f, 0.2f, 0.3f});
  material.SetDiffuse({0.4f, 0.5f, 0.6f});
  material.SetSpecular({0.7f, 0.8f, 0.9f});
  material.SetEmissive({1.0f, 0.0f, 0.5f});
  EXPECT_EQ(material.GetAmbient().y, 0.2f);
  EXPECT_EQ(material.GetDiffuse().y, 0.5f);
  EXPECT_EQ(material.GetSpecular().y, 0.8f);
  EXPECT_EQ(material.GetEmissive().z, 0.5f);
  EXPECT_EQ(material.GetAlpha(), 1.0f);  // colours leave alpha alone
}

TEST_F(Materials, TheTexturesHandleIsTakenWhenTheMaterialIsMade) {
  WriteBitmap("t.bmp", *PatternBitmap(24, 8, 4));
  D3DTexture texture("t.bmp");
  // Loading comes before Create because the material picks up the texture's handle at that point.
  // The texture is also declared first, so it outlives the material that points to it.
  ASSERT_EQ(texture.Load(device_.Device(), "t.bmp", -1), 1);
  Material material;
  material.SetTexture(&texture);
  EXPECT_EQ(material.GetTextureHandle(), 0u);  // not before CreateMaterial
  Create(material);
  EXPECT_EQ(material.GetTextureHandle(), texture.GetHandle());
  EXPECT_EQ(Committed(material).hTexture, texture.GetHandle());
  // SetAsCurrent selects it on the device.
  EXPECT_EQ(material.SetAsCurrent(device_.Device()), 0);
  DWORD selected = 0;
  device_.Device()->GetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, &selected);
  EXPECT_EQ(selected, texture.GetHandle());
}

TEST_F(Materials, AsBackgroundTheRampIsOne) {
  Material material;
  Create(material);
  material.SetDiffuse({0, 0, 1});
  material.SetAsBackground(device_.Viewport());
  // SetAsBackground lowers the ramp from 16 to 1 in the record, and the object read next holds 1
  // as well.
  EXPECT_EQ(material.GetRampSize(), 1u);
  EXPECT_EQ(Committed(material).dwRampSize, 1u);
  D3DMATERIALHANDLE background = 0;
  BOOL valid = FALSE;
  ASSERT_EQ(device_.Viewport()->GetBackground(&background, &valid), D3D_OK);
  EXPECT_EQ(background, material.GetHandle());
}

TEST_F(Materials, ASelectionLightsWithTheMaterialAndPutsThePreviousBack) {
  Material material;
  Create(material);
  IDirect3DDevice3* device = device_.Device();
  // 77 is just a marker, put there so that the restored state can be told from the material's
  // handle and from 0.
  ASSERT_EQ(device->SetLightState(D3DLIGHTSTATE_MATERIAL, 77), D3D_OK);
  {
    // The selection lasts until the closing brace, where its destructor restores the old state. It
    // needs a name: an unnamed temporary would end at once and the check below would read 77.
    const MaterialSelection selection(device, material);
    DWORD selected = 0;
    device->GetLightState(D3DLIGHTSTATE_MATERIAL, &selected);
    EXPECT_EQ(selected, material.GetHandle());
  }
  DWORD after = 0;
  device->GetLightState(D3DLIGHTSTATE_MATERIAL, &after);
  EXPECT_EQ(after, 77u);
}

TEST_F(Materials, WithoutDirect3DTheOldObjectGoesAndNoneComes) {
  Material material;
  Create(material);
  IDirect3DMaterial3* old = material.GetMaterial();
  // The extra reference keeps the object alive after the material lets go, so its count can still
  // be read. The count falls by exactly one, the material's own reference.
  old->AddRef();
  const ULONG before = RefCount(old);
  material.CreateMaterial(nullptr, device_.Device());
  EXPECT_EQ(material.GetMaterial(), nullptr);
  EXPECT_EQ(material.GetHandle(), 0u);
  EXPECT_EQ(RefCount(old), before - 1);
  old->Release();
  // The record is kept and committed once an object exists.
  material.SetDiffuse({1, 0, 0});
  // With no object, Set returns 0 but does not lose the change: the Create that follows commits
  // the red of 1.
  EXPECT_EQ(material.Set(), 0);
  Create(material);
  EXPECT_EQ(Committed(material).diffuse.r, 1.0f);
}

TEST_F(Materials, AFailedHandleIsTraced) {
  Material material;
  // Empties the trace, so that the exact comparison below sees the one line of this failure. The
  // code in it, 80070057, is E_INVALIDARG, the answer to the null device.
  TakeTrace();
  material.CreateMaterial(device_.Direct3D(), nullptr);
  EXPECT_NE(material.GetMaterial(), nullptr);
  EXPECT_EQ(material.GetHandle(), 0u);
  EXPECT_EQ(TakeTrace(), "MATERIAL: GetHandle hResult=80070057\r\n");
}

TEST_F(Materials, DeviceEventsRecreateReleaseAndRehandleEveryMaterial) {
  Material red, green;
  red.SetDiffuse({1, 0, 0});
  green.SetDiffuse({0, 1, 0});
  // Neither material has an object yet, which gives 0 for a device; a null device gives 1 even so.
  EXPECT_EQ(Material::AdjustHandleForDevice(device_.Device()), 0);
  EXPECT_EQ(Material::AdjustHandleForDevice(nullptr), 1);
  GraphInfo first = device_.Info();
  Material::AfterDeviceCreated(first);
  const DWORD oldRed = red.GetHandle(), oldGreen = green.GetHandle();
  ASSERT_NE(oldRed, 0u);
  ASSERT_NE(oldGreen, 0u);
  // Clears only the stored number. The object stays, so AdjustHandleForDevice can ask it again and
  // gets the same handle, the device being the same.
  red.SetHandle(0);
  EXPECT_EQ(Material::AdjustHandleForDevice(device_.Device()), 1);
  EXPECT_EQ(red.GetHandle(), oldRed);

  // The materials let go of their objects before the device is replaced. From here to
  // AfterDeviceCreated they have none, so AdjustHandleForDevice returns 0 again.
  Material::BeforeDeviceDestroyed(first);
  EXPECT_EQ(red.GetMaterial(), nullptr);
  EXPECT_EQ(green.GetMaterial(), nullptr);
  ASSERT_TRUE(device_.Create(DeviceKind::Hal));
  EXPECT_EQ(Material::AdjustHandleForDevice(device_.Device()), 0);
  GraphInfo second = device_.Info();
  Material::AfterDeviceCreated(second);
  EXPECT_EQ(Material::AdjustHandleForDevice(device_.Device()), 1);
  EXPECT_NE(red.GetHandle(), oldRed);
  EXPECT_NE(green.GetHandle(), 0u);
  EXPECT_EQ(Committed(red).diffuse.r, 1.0f);  // the same values on the new device
  EXPECT_EQ(Committed(green).diffuse.g, 1.0f);
  Material::BeforeDeviceDestroyed(second);
}

TEST_F(Materials, TheListHoldsEveryLiveMaterialInOrder) {
  // The list is static and shared by the whole process, so positions are counted from its present
  // size: with 0 entries before, first is at 0 and second at 1.
  const std::size_t before = Material::list.size();
  {
    Material first, second;
    ASSERT_EQ(Material::list.size(), before + 2);
    EXPECT_EQ(Material::list[before], &first);
    EXPECT_EQ(Material::list[before + 1], &second);
  }
  EXPECT_EQ(Material::list.size(), before);
}

}  // namespace
}  // namespace scene_test
