// The system reaches DirectDraw through "ddraw.dll" and GetProcAddress.
#include "ddraw_fixture.h"

#include <win32/module.h>

namespace ddraw_test {
namespace {

// Nothing in this program calls the registration: linking ddraw is enough.
TEST(DirectDrawModule, LoadLibraryFindsBothEntriesWithoutAnyRegistrationCall) {
  // Reaches DirectDraw by module and entry name, checks that the addresses are those of the linked
  // functions, and creates objects through them. The last test calls DirectDrawCreate directly to
  // check its arguments.
  HMODULE module = LoadLibraryA("ddraw.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetProcAddress(module, "DirectDrawCreate"), win32::EntryPoint(&DirectDrawCreate));
  EXPECT_EQ(GetProcAddress(module, "DirectDrawCreateClipper"), win32::EntryPoint(&DirectDrawCreateClipper));
  // A name that is not offered gives null, so a caller can test for it.
  EXPECT_EQ(GetProcAddress(module, "DirectDrawEnumerateA"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(DirectDrawModule, EntriesFoundByNameCreateWorkingObjects) {
  // The name also works in capitals and without its extension.
  HMODULE module = LoadLibraryA("DDRAW");
  ASSERT_NE(module, nullptr);
  auto create = reinterpret_cast<decltype(&DirectDrawCreate)>(GetProcAddress(module, "DirectDrawCreate"));
  auto createClipper =
      reinterpret_cast<decltype(&DirectDrawCreateClipper)>(GetProcAddress(module, "DirectDrawCreateClipper"));
  ASSERT_NE(create, nullptr);
  ASSERT_NE(createClipper, nullptr);

  Ref<IDirectDraw> dd;
  ASSERT_EQ(create(nullptr, dd.out(), nullptr), DD_OK);
  Ref<IDirectDraw4> dd4;
  EXPECT_EQ(dd->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(dd4.out())), DD_OK);
  Ref<IDirectDrawClipper> clipper;
  EXPECT_EQ(createClipper(0, clipper.out(), nullptr), DD_OK);
  EXPECT_EQ(createClipper(1, clipper.out(), nullptr), DDERR_INVALIDPARAMS);
  // The objects outlive this call, as their Refs release at the end of the scope.
  FreeLibrary(module);
}

TEST(DirectDrawModule, CreateRefusesAggregationAndUnknownDrivers) {
  Ref<IDirectDraw> dd;
  // This address only serves as a non-null outer pointer; no object lies there, so the call must
  // refuse without using it.
  IUnknown* outer = reinterpret_cast<IUnknown*>(&dd);
  EXPECT_EQ(DirectDrawCreate(nullptr, dd.out(), outer), CLASS_E_NOAGGREGATION);
  GUID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(DirectDrawCreate(&other, dd.out(), nullptr), DDERR_INVALIDDIRECTDRAWGUID);
  // This is a marker value rather than the address of a GUID, so it has to be recognised before
  // the pointer is read.
  EXPECT_EQ(DirectDrawCreate(DDCREATE_EMULATIONONLY, dd.out(), nullptr), DD_OK);
}

}  // namespace
}  // namespace ddraw_test
