// The retained-mode object: its interfaces, their shared reference count,
// and the module through which programs reach its creation function.
#include <d3drm/d3drm.h>

#include <win32/module.h>

#include <gtest/gtest.h>

namespace {

constexpr IID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIDirect3DRM2 = {0x4516ecc8, 0x8f20, 0x11d0, {0x9b, 0x6d, 0x00, 0x00, 0xc0, 0x78, 0x1b, 0xc3}};

TEST(Direct3DRMIdentifiers, HaveTheLibrarysFixedValues) {
  const IID rm3 = {0x4516ec83, 0x8f20, 0x11d0, {0x9b, 0x6d, 0x00, 0x00, 0xc0, 0x78, 0x1b, 0xc3}};
  const IID rm = {0x2bc49361, 0x8327, 0x11cf, {0xac, 0x4a, 0x00, 0x00, 0xc0, 0x38, 0x25, 0xa1}};
  EXPECT_EQ(IID_IDirect3DRM3, rm3);
  EXPECT_EQ(IID_IDirect3DRM, rm);
}

TEST(Direct3DRMCreate, RefusesANullOutPointer) { EXPECT_EQ(Direct3DRMCreate(nullptr), E_POINTER); }

// Each test owns one freshly created object.
class RetainedModeObject : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Direct3DRMCreate(&rm_), S_OK); ASSERT_NE(rm_, nullptr); }
  void TearDown() override {
    if (rm_ != nullptr) rm_->Release();
  }
  // Releases the fixture's reference and returns the count left.
  ULONG ReleaseFixtureReference() {
    const ULONG left = rm_->Release();
    rm_ = nullptr;
    return left;
  }

  IDirect3DRM* rm_ = nullptr;
};

TEST_F(RetainedModeObject, StartsWithOneReference) {
  EXPECT_EQ(rm_->AddRef(), 2u);
  EXPECT_EQ(rm_->Release(), 1u);
  EXPECT_EQ(ReleaseFixtureReference(), 0u);
}

TEST_F(RetainedModeObject, TwoCreationsMakeTwoObjects) {
  IDirect3DRM* other = nullptr;
  ASSERT_EQ(Direct3DRMCreate(&other), S_OK);
  EXPECT_NE(other, rm_);
  EXPECT_EQ(other->Release(), 0u);
  EXPECT_EQ(rm_->AddRef(), 2u);  // the first object is untouched
  rm_->Release();
}

TEST_F(RetainedModeObject, VersionThreeSharesTheReferenceCount) {
  IDirect3DRM3* rm3 = nullptr;
  ASSERT_EQ(rm_->QueryInterface(IID_IDirect3DRM3, reinterpret_cast<void**>(&rm3)), S_OK);
  ASSERT_NE(rm3, nullptr);
  EXPECT_EQ(rm3->AddRef(), 3u);
  EXPECT_EQ(rm_->Release(), 2u);  // released through the other interface
  EXPECT_EQ(rm3->Release(), 1u);
  EXPECT_EQ(ReleaseFixtureReference(), 0u);
}

TEST_F(RetainedModeObject, EveryInterfaceLeadsBackToTheSameObject) {
  IDirect3DRM3* rm3 = nullptr;
  ASSERT_EQ(rm_->QueryInterface(IID_IDirect3DRM3, reinterpret_cast<void**>(&rm3)), S_OK);
  IDirect3DRM* back = nullptr;
  ASSERT_EQ(rm3->QueryInterface(IID_IDirect3DRM, reinterpret_cast<void**>(&back)), S_OK);
  EXPECT_EQ(back, rm_);
  IUnknown* fromBase = nullptr;
  IUnknown* fromThree = nullptr;
  ASSERT_EQ(rm_->QueryInterface(kIUnknown, reinterpret_cast<void**>(&fromBase)), S_OK);
  ASSERT_EQ(rm3->QueryInterface(kIUnknown, reinterpret_cast<void**>(&fromThree)), S_OK);
  EXPECT_EQ(fromBase, fromThree);  // one identity, whichever interface asks
  EXPECT_EQ(fromThree->Release(), 4u);
  EXPECT_EQ(fromBase->Release(), 3u);
  EXPECT_EQ(back->Release(), 2u);
  EXPECT_EQ(rm3->Release(), 1u);
}

TEST_F(RetainedModeObject, AnUnknownInterfaceIsRefusedWithoutAReference) {
  void* object = &object;
  EXPECT_EQ(rm_->QueryInterface(kIDirect3DRM2, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(rm_->QueryInterface(IID_IDirect3DRM3, nullptr), E_POINTER);
  EXPECT_EQ(ReleaseFixtureReference(), 0u);
}

// ---- The module ---------------------------------------------------------------

using CreateFunction = HRESULT (*)(LPDIRECT3DRM*);

TEST(D3DRMModule, IsRegisteredWithoutAnyCallIntoTheLibrary) {
  // Nothing in this program refers to the registering code by name: the
  // module is there because the library's link options keep it.
  HMODULE module = LoadLibraryA("d3drm.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(LoadLibraryA("D3DRM"), module);  // case and extension do not matter
  FreeLibrary(module);
  FreeLibrary(module);
}

TEST(D3DRMModule, ExportsTheCreationFunctionByOrdinalAndByName) {
  HMODULE module = LoadLibraryA("d3drm.dll");
  ASSERT_NE(module, nullptr);
  FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(21));
  FARPROC byName = GetProcAddress(module, "Direct3DRMCreate");
  ASSERT_NE(byOrdinal, nullptr);
  EXPECT_EQ(byOrdinal, byName);

  auto create = reinterpret_cast<CreateFunction>(byOrdinal);
  IDirect3DRM* rm = nullptr;
  ASSERT_EQ(create(&rm), S_OK);
  IDirect3DRM3* rm3 = nullptr;
  EXPECT_EQ(rm->QueryInterface(IID_IDirect3DRM3, reinterpret_cast<void**>(&rm3)), S_OK);
  rm3->Release();
  EXPECT_EQ(rm->Release(), 0u);
  FreeLibrary(module);
}

TEST(D3DRMModule, HasNoOrdinalsBeyondItsExports) {
  // 1 to 20 are the helpers (vector_helpers_test.cpp), 21 the creation.
  HMODULE module = LoadLibraryA("d3drm.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(22)), nullptr);
  FreeLibrary(module);
}

}  // namespace
