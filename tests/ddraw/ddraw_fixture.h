// A small screen, a DirectDraw object in normal mode, helpers to make
// surfaces and read their pixels, and leak checks after each test.
#pragma once

#include <ddraw/ddraw.h>
#include <ddraw/display_adapter.h>
#include <win32/desktop_counts.h>
#include <win32/gdi.h>
#include <win32/gdi_device.h>
#include <win32/messages.h>
#include <win32/scanout.h>
#include <win32/screen.h>
#include <win32/window.h>

#include <gtest/gtest.h>

#include "com_ref.h"

#include <cstring>
#include <utility>
#include <vector>

namespace ddraw_test {

using duopanel::test::Ref;
using duopanel::test::RefCount;

// All fields start at zero and dwSize is filled in, since descriptions of another size are
// refused. Without flags the result suits calls that fill it in, such as GetSurfaceDesc and Lock.
inline DDSURFACEDESC2 Desc(DWORD flags = 0) {
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = flags;
  return d;
}

// The masks mark each colour's bits in the raw pixel: 0xF800, 0x07E0 and 0x001F with 16 bits give
// five red, six green and five blue.
inline DDPIXELFORMAT Rgb(int bits, DWORD r, DWORD g, DWORD b) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwFlags = DDPF_RGB;
  pf.dwRGBBitCount = static_cast<DWORD>(bits);
  pf.dwRBitMask = r;
  pf.dwGBitMask = g;
  pf.dwBBitMask = b;
  return pf;
}

// The colour masks stay zero because a pixel is a palette index, although DDPF_RGB is set as well.
inline DDPIXELFORMAT Indexed8() {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
  pf.dwRGBBitCount = 8;
  return pf;
}

inline DDPIXELFORMAT ZBuffer(int bits) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwFlags = DDPF_ZBUFFER;
  pf.dwZBufferBitDepth = static_cast<DWORD>(bits);
  return pf;
}

inline DDBLTFX Fx() {
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  return fx;
}

inline constexpr const char* kClassName = "DirectDrawTestWindow";

// Start prepares the screen and dd_, and TearDown releases dd_ before it looks for leaks.
// References local to a test are gone by then, but a derived class that keeps some as members must
// drop them before calling this TearDown.
class DirectDrawTest : public ::testing::Test {
 protected:
  // 64 x 48 at 32 bits, 1 MB of video memory, no overlays.
  void SetUp() override { Start(win32::ScreenMode{64, 48, 32, 400, 300}, {1u << 20, false}); }

  void Start(const win32::ScreenMode& mode, const ddraw::AdapterCapabilities& caps) {
    ASSERT_TRUE(win32::ResetScreen(mode));
    ddraw::OverrideAdapterCapabilities(caps);
    // Counted before the test makes anything, so that whatever it leaves behind shows up as a
    // difference in TearDown.
    windowsBefore_ = win32::LiveWindowCount();
    gdiBefore_ = win32::GdiObjectCount();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);  // may exist from an earlier test
    // DirectDrawCreate gives the old interface, which is only needed to ask for the newer one; dd_
    // keeps the object alive after dd1 goes.
    Ref<IDirectDraw> dd1;
    ASSERT_EQ(DirectDrawCreate(nullptr, dd1.out(), nullptr), DD_OK);
    ASSERT_EQ(dd1->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(dd_.out())), DD_OK);
    ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  }

  void TearDown() override {
    // The object and the windows must go before the counts are compared, or they would be reported
    // as leaks themselves.
    dd_.reset();
    for (HWND hwnd : windows_) DestroyWindow(hwnd);
    EXPECT_EQ(ddraw::VideoMemoryInUse(), 0u) << "video memory leaked";
    EXPECT_EQ(win32::LiveWindowCount(), windowsBefore_) << "windows leaked";
    EXPECT_EQ(win32::GdiObjectCount(), gdiBefore_) << "GDI objects leaked";
    // Undoes the override from Start or from the test, so that it doesn't carry over.
    ddraw::UseAdapterCapabilitiesFromSettings();
  }

  // The description is a copy, so a test can pass the same one again. Where a failure is expected
  // the returned reference is empty.
  Ref<IDirectDrawSurface4> Create(DDSURFACEDESC2 desc, HRESULT expected = DD_OK) {
    Ref<IDirectDrawSurface4> s;
    EXPECT_EQ(dd_->CreateSurface(&desc, s.out(), nullptr), expected);
    return s;
  }

  Ref<IDirectDrawSurface4> Primary() {
    DDSURFACEDESC2 d = Desc(DDSD_CAPS);
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    return Create(d);
  }

  // An off-screen surface in the screen's format, or in `pf`.
  Ref<IDirectDrawSurface4> Plain(int w, int h, DWORD memory = 0, const DDPIXELFORMAT* pf = nullptr,
                                 HRESULT expected = DD_OK) {
    DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT);
    d.dwWidth = static_cast<DWORD>(w);
    d.dwHeight = static_cast<DWORD>(h);
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
    if (pf) {
      d.dwFlags |= DDSD_PIXELFORMAT;
      d.ddpfPixelFormat = *pf;
    }
    return Create(d, expected);
  }

  HWND Window(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, HWND parent = nullptr) {
    HWND hwnd = CreateWindowExA(0, kClassName, "", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    // Remembered so that TearDown destroys it; tests don't have to.
    windows_.push_back(hwnd);
    return hwnd;
  }

  // The value is written as it is, in the surface's own format, and no area means the whole
  // surface. Being a Blt, it obeys an attached clipper.
  static HRESULT Fill(IDirectDrawSurface4* s, DWORD pixel, RECT* area = nullptr) {
    DDBLTFX fx = Fx();
    fx.dwFillColor = pixel;
    return s->Blt(area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  }

  // The raw pixel at (x, y), read through Lock.
  static DWORD PixelAt(IDirectDrawSurface4* s, int x, int y) {
    DDSURFACEDESC2 d = Desc();
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    // A failed EXPECT doesn't stop the function. This avoids reading through a null pointer and
    // returns a value that the tests don't expect.
    if (d.lpSurface == nullptr) return 0xDEADBEEF;
    const int bytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount) / 8;
    DWORD value = 0;
    // Rows are lPitch apart, not width times bytes, because they can be padded. Only the pixel's
    // own bytes are copied, so for a 16-bit surface the upper half of the value stays zero.
    std::memcpy(&value, static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch + x * bytes,
                static_cast<std::size_t>(bytes));
    s->Unlock(nullptr);
    return value;
  }

  // What a person sees at a screen point, as 0x00RRGGBB.
  static std::uint32_t Seen(int x, int y) {
    // Asks for a one-pixel rectangle, whose only pixel is then at (0, 0) whatever the screen
    // position was.
    return win32::ScanOut(RECT{x, y, x + 1, y + 1}).At(0, 0);
  }

  Ref<IDirectDraw4> dd_;

 private:
  std::vector<HWND> windows_;
  std::size_t windowsBefore_ = 0;
  std::size_t gdiBefore_ = 0;
};

}  // namespace ddraw_test
