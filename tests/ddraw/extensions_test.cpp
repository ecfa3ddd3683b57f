// Interfaces that other layers add to DirectDraw objects and surfaces.
#include "ddraw_fixture.h"

#include <ddraw/interface_extensions.h>

namespace ddraw_test {
namespace {

// Surfaces don't know this id themselves: once the provider is removed, asking for it fails.
const IID kIidTexture = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};

// A stand-in for an interface of the 3D layer: it keeps its surface alive.
struct Wrapper final : IUnknown {
  explicit Wrapper(IDirectDrawSurface4* s) : surface(s) { surface->AddRef(); }
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    // The count is copied first, because refs no longer exists after the delete.
    const ULONG left = --refs;
    if (left == 0) {
      surface->Release();
      delete this;
    }
    return left;
  }
  IDirectDrawSurface4* surface;
  // The first count belongs to whoever receives the new object from the query.
  ULONG refs = 1;
};

using ExtensionsTest = DirectDrawTest;

TEST_F(ExtensionsTest, UnknownInterfacesAreAskedOfTheProviders) {
  IDirectDrawSurface4* asked = nullptr;
  // The provider captures a local by reference, so it must be removed before the test ends.
  const int id = ddraw::AddSurfaceInterfaceProvider([&](IDirectDrawSurface4* s, REFIID iid, void** out) -> HRESULT {
    if (!(iid == kIidTexture)) return E_NOINTERFACE;
    asked = s;
    *out = new Wrapper(s);
    return S_OK;
  });
  auto s = Plain(4, 4);
  void* texture = nullptr;
  ASSERT_EQ(s->QueryInterface(kIidTexture, &texture), S_OK);
  EXPECT_EQ(asked, s.get());
  // One count is the test's own and one is the wrapper's; releasing the wrapper takes it back to
  // one.
  EXPECT_EQ(RefCount(s.get()), 2u);
  static_cast<IUnknown*>(texture)->Release();
  EXPECT_EQ(RefCount(s.get()), 1u);
  ddraw::RemoveSurfaceInterfaceProvider(id);
  EXPECT_EQ(s->QueryInterface(kIidTexture, &texture), E_NOINTERFACE);
  // The variable still held the address of the deleted wrapper, so the failed query must have
  // cleared it.
  EXPECT_EQ(texture, nullptr);

  const int ddId = ddraw::AddDirectDrawInterfaceProvider([&](IDirectDraw4* dd, REFIID iid, void** out) -> HRESULT {
    if (!(iid == kIidTexture)) return E_NOINTERFACE;
    // The pointer handed out carries its own count, which same releases at the end.
    dd->AddRef();
    *out = dd;
    return S_OK;
  });
  Ref<IDirectDraw4> same;
  ASSERT_EQ(dd_->QueryInterface(kIidTexture, reinterpret_cast<void**>(same.out())), S_OK);
  EXPECT_EQ(same.get(), dd_.get());
  ddraw::RemoveDirectDrawInterfaceProvider(ddId);
}

}  // namespace
}  // namespace ddraw_test
