/*
 * Builds the stage for the presenter tests: SetUp resets the screen, opens a host window and loads
 * a stereo control inside it, and TearDown undoes this in reverse. The painting helpers write
 * 32-bit pixels straight into bitmap rows. The reading helpers cut the top byte or take the screen
 * value, so results compare directly with the painted ones. Tests paint and set options first,
 * then call Activate.
 */
#include "presenter_fixture.h"
#include "popup_window.h"

#include "isolated_process.h"

#include <vcl/component_loader.h>

#include <win32/debug.h>
#include <win32/event.h>
#include <win32/scanout.h>
#include <win32/settings.h>
#include <win32/window.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace presenter_test {
namespace {

constexpr char kHostClass[] = "PresenterTestHost";

}  // namespace

void IsolateProcess() { duopanel::test::IsolateProcess("presenter"); }

std::string Describe(Pixel pixel) {
  char text[64];
  const int x = static_cast<int>(pixel & 0x7FF);
  const int y = static_cast<int>((pixel >> 11) & 0x7FF);
  // Bit 22 decides: 0xC02805 prints as "right(5, 5) [C02805]", while 0x00FF00 stays plain hex. A
  // colour with that bit set also reads as a pattern, so white gives right(2047, 2047).
  if (!(pixel & 0x400000)) {
    std::snprintf(text, sizeof(text), "%06X", pixel);
  } else {
    std::snprintf(text, sizeof(text), "%s(%d, %d) [%06X]", (pixel & 0x800000) ? "right" : "left", x, y, pixel);
  }
  return text;
}

void PresenterTest::SetUp() {
  IsolateProcess();
  // The size and depth members are read here, so a derived fixture must assign them before it
  // calls this SetUp.
  win32::ScreenMode mode = kScreen;
  mode.width = screenWidth_;
  mode.height = screenHeight_;
  mode.bitsPerPixel = bitsPerPixel_;
  ASSERT_TRUE(win32::ResetScreen(mode));
  host_ = duopanel::test::NewPopupWindow(kHostClass, "host", 0, 0, screenWidth_, screenHeight_);
  ASSERT_NE(host_, nullptr);
  control_ = std::make_unique<TStereoControl>(nullptr);
  control_->SetParentWindow(host_);
  control_->SetBounds(kLeft, kTop, kWidth, kHeight);
  TComponentLoader::Load(control_.get(), [this] { control_->SetColor(kOwnerColor); });
  ASSERT_NE(control_->Stereo, nullptr);
  win32::ClearDebugOutput();
}

// Also runs after a failed assertion in SetUp, so the host may still be null. The control goes
// first because the host is its parent window.
void PresenterTest::TearDown() {
  control_.reset();
  if (host_ != nullptr) DestroyWindow(host_);
}

void PresenterTest::FillImage(TBitmap* image, int eye) {
  for (int y = 0; y < image->Height(); ++y) {
    auto* row = static_cast<Pixel*>(image->ScanLine(y));
    for (int x = 0; x < image->Width(); ++x) row[x] = PatternAt(eye, x, y);
  }
}

void PresenterTest::PaintEyes(int width, int height, Pixel (*pattern)(int eye, int x, int y)) {
  for (int eye : {0, 1}) {
    TBitmap* image = eye == 0 ? Stereo().LeftBitmap : Stereo().RightBitmap;
    // Row pointers are taken only after the resize, which can replace the pixel memory.
    image->SetSize(width, height);
    for (int y = 0; y < height; ++y) {
      auto* row = static_cast<Pixel*>(image->ScanLine(y));
      for (int x = 0; x < width; ++x) row[x] = pattern(eye, x, y);
    }
  }
}

void PresenterTest::FillPatterns() {
  FillImage(Stereo().LeftBitmap, 0);
  FillImage(Stereo().RightBitmap, 1);
}

void PresenterTest::FillSolid(TBitmap* bitmap, Pixel pixel) {
  for (int y = 0; y < bitmap->Height(); ++y) {
    auto* row = static_cast<Pixel*>(bitmap->ScanLine(y));
    for (int x = 0; x < bitmap->Width(); ++x) row[x] = pixel;
  }
}

void PresenterTest::MakeIcon(TBitmap* icon, int size, Pixel pixel) {
  icon->SetPixelFormat(pf32bit);
  icon->SetSize(size, size);
  FillSolid(icon, pixel);
  // The whole column is black because the interlaced mode takes transparency from each row's own
  // leftmost pixel.
  for (int y = 0; y < size; ++y) static_cast<Pixel*>(icon->ScanLine(y))[0] = 0;
}

ReversibleGlasses& PresenterTest::SteerGlasses() {
  auto* glasses = new ReversibleGlasses;
  // The old link is deleted here, so a reference returned by an earlier call is no longer valid.
  delete control_->Glasses;
  control_->Glasses = glasses;
  return *glasses;
}

Pixel PresenterTest::PixelAt(TBitmap* bitmap, int x, int y) {
  return static_cast<const Pixel*>(bitmap->ScanLine(y))[x] & 0xFFFFFF;
}

Pixel PresenterTest::SeenAt(int x, int y) {
  const RECT area{kLeft + x, kTop + y, kLeft + x + 1, kTop + y + 1};
  return win32::ScanOut(area).At(0, 0);
}

Pixel PresenterTest::SurfaceAt(IDirectDrawSurface4* surface, int x, int y) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  // Locking a one-pixel rectangle makes lpSurface point at that pixel, so no pitch arithmetic is
  // needed.
  RECT one{x, y, x + 1, y + 1};
  if (FAILED(surface->Lock(&one, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) {
    ADD_FAILURE() << "cannot lock the surface";
    return 0;
  }
  const Pixel pixel = *static_cast<const Pixel*>(desc.lpSurface) & 0xFFFFFF;
  surface->Unlock(&one);
  return pixel;
}

void PresenterTest::Activate(int mode) {
  Stereo().SetMode(mode);
  Stereo().SetActive(true);
}

}  // namespace presenter_test
