// A loaded stereo control on a fresh 640 x 480 screen, with helpers that
// fill the eye images with patterns that name their own pixels and read
// back the frame, the screen and DirectDraw surfaces.
//
// Named events live in the run directory that every process of the user
// shares; ctest runs cases in parallel processes, so each test process gets
// a run directory of its own before the platform first looks for one.
#pragma once

#include <control/stereo_control.h>
#include <glasses/glasses.h>
#include <presenter/stereo.h>

#include <gtest/gtest.h>
#include <win32/screen.h>

#include <cstdint>
#include <memory>
#include <string>

namespace presenter_test {

// Pixels are 0x00RRGGBB, as 32-bit DIBs, surfaces and the scan-out hold them.
using Pixel = std::uint32_t;

// The pixel value of a TColor (0x00BBGGRR).
constexpr Pixel PixelOf(TColor color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// The pattern pixel of image point (x, y): the eye in bit 23, bit 22 set,
// y in bits 11..21, x in bits 0..10. It is never black.
constexpr Pixel PatternAt(int eye, int x, int y) {
  return (eye != 0 ? 0x800000u : 0u) | 0x400000u | (static_cast<Pixel>(y & 0x7FF) << 11) |
         static_cast<Pixel>(x & 0x7FF);
}
inline Pixel LeftAt(int x, int y) { return PatternAt(0, x, y); }
inline Pixel RightAt(int x, int y) { return PatternAt(1, x, y); }
// "left(12, 7)" for a pattern pixel, the hex value otherwise.
std::string Describe(Pixel pixel);

// Gives this test process a run directory (where named events and the
// waits on them live) and a registry of its own, and no glasses helper
// program to start. Safe to call often; the first call decides.
void IsolateProcess();

// A glasses link whose reversed state the test chooses.
class ReversibleGlasses : public TGlasses {
 public:
  bool GetReversed() override { return reversed; }
  bool reversed = false;
};

class PresenterTest : public ::testing::Test {
 protected:
  static constexpr win32::ScreenMode kScreen{640, 480, 32, 400, 300};
  // Where the control sits in the host window, which covers the screen.
  static constexpr int kLeft = 40, kTop = 30, kWidth = 200, kHeight = 150;
  // The control's colour: what the frame shows where nothing is drawn.
  static constexpr TColor kOwnerColor = 0x00306090;

  void SetUp() override;
  void TearDown() override;

  TStereo& Stereo() { return *control_->Stereo; }
  TStereoControl& Control() { return *control_; }

  // Both eye images filled with their patterns.
  void FillPatterns();
  static void FillImage(TBitmap* image, int eye);
  // Both eye images made width x height and painted with pattern(eye, x, y).
  void PaintEyes(int width, int height, Pixel (*pattern)(int eye, int x, int y));
  static void FillSolid(TBitmap* bitmap, Pixel pixel);
  // A new icon of `size` x `size` in `pixel` with a black left column: the
  // transparent colour the icons take from their bottom-left pixel.
  static void MakeIcon(TBitmap* icon, int size, Pixel pixel);

  // Replaces the control's glasses link by one the test steers.
  ReversibleGlasses& SteerGlasses();

  Pixel FrameAt(int x, int y) { return PixelAt(Stereo().FrameBitmap(), x, y); }
  static Pixel PixelAt(TBitmap* bitmap, int x, int y);
  // What a person sees at client point (x, y) of the control.
  static Pixel SeenAt(int x, int y);
  // A pixel of a 32-bit surface.
  static Pixel SurfaceAt(IDirectDrawSurface4* surface, int x, int y);

  // Selects `mode` and starts stereo output.
  void Activate(int mode);

  // The screen's depth for the next SetUp.
  int bitsPerPixel_ = 32;
  // The screen's size for the next SetUp.
  int screenWidth_ = kScreen.width, screenHeight_ = kScreen.height;
  std::unique_ptr<TStereoControl> control_;
  HWND host_ = nullptr;
};

}  // namespace presenter_test
