// A composition pass shared between worker threads gives, in the frame and
// on the screen, the pixels of the pass on the control's thread alone: for
// every bitmap mode and some compositions, with odd control and image
// sizes, eye offsets, icons, a control cut by the screen's edge and one
// partly covered by another window. And eye views read from the eye
// images in place compose as views built of them would.
#include "presenter_fixture.h"

#include <presenter/compositions.h>
#include <win32/gdi_draw.h>
#include <win32/gdi_objects.h>
#include <win32/paint.h>
#include <win32/scanout.h>
#include <win32/window.h>

#include <string>
#include <vector>

namespace presenter_test {
namespace {

struct PassCase {
  const char* name;
  int mode;
  StereoComposition composition;
  TRect bounds;  // the control in the host window, which covers the screen
  int imageWidth, imageHeight;
  int leftDx, leftDy, rightDx, rightDy;
  bool icons;
  bool saveSizeY;
  bool covered;  // another window lies over part of the control

  friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }
};

constexpr char kCoverClass[] = "ThreadedPassCover";

const TRect kOddBounds{17, 9, 17 + 201, 9 + 151};
const TRect kPastTheEdge{583, 431, 583 + 113, 431 + 77};  // the screen is 640 x 480

const PassCase kCases[] = {
    {"MonoOdd", 0, StereoComposition::kNone, kOddBounds, 173, 97, 7, -5, 0, 0, false, false, false},
    {"MonoRightIcons", 0, StereoComposition::kNone, kOddBounds, 260, 190, -3, 4, 0, 0, true, false, true},
    {"InterlacedOffsets", 1, StereoComposition::kNone, kOddBounds, 173, 97, 3, 1, -4, 6, false, false, false},
    {"InterlacedSaveY", 1, StereoComposition::kNone, kOddBounds, 173, 301, 0, -3, 5, 2, false, true, true},
    {"InterlacedIcons", 1, StereoComposition::kNone, kPastTheEdge, 173, 97, 3, 0, 0, 5, true, false, false},
    {"OverUnder", 2, StereoComposition::kNone, kOddBounds, 173, 97, -6, 3, 9, -2, false, false, true},
    {"OverUnderEdge", 2, StereoComposition::kNone, kPastTheEdge, 260, 190, 0, 0, 1, 1, true, false, false},
    {"Anaglyph", 4, StereoComposition::kNone, kOddBounds, 173, 97, 7, 2, -5, -9, false, false, true},
    {"AnaglyphEdge", 4, StereoComposition::kNone, kPastTheEdge, 173, 97, 30, 20, -2, 0, false, false, false},
    {"LeftRight", 5, StereoComposition::kNone, kOddBounds, 173, 97, 4, 3, -2, 1, false, false, false},
    {"LeftRightIcons", 5, StereoComposition::kNone, kOddBounds, 260, 190, 0, 0, 0, 0, true, false, true},
    {"DuboisRedCyan", 0, StereoComposition::kDuboisRedCyan, kOddBounds, 173, 97, 7, -4, -5, 9, false, false, true},
    {"Checkerboard", 0, StereoComposition::kCheckerboard, kPastTheEdge, 173, 97, 1, 2, 3, 4, true, false, false},
    {"HalfOverUnder", 0, StereoComposition::kHalfOverUnder, kOddBounds, 173, 97, 0, 3, 2, 0, true, false, false},
};

// A pixel of every channel value somewhere, different for each eye.
Pixel Scrambled(int eye, int x, int y) {
  const unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
                     static_cast<unsigned>(eye + 1) * 83492791u;
  return (h ^ (h >> 13) ^ (h >> 7)) & 0xFFFFFF;
}

class ThreadedPassTest : public PresenterTest, public ::testing::WithParamInterface<PassCase> {
 protected:
  void SetUp() override {
    PresenterTest::SetUp();
    const PassCase& c = GetParam();
    Control().SetBounds(c.bounds.left, c.bounds.top, c.bounds.right - c.bounds.left, c.bounds.bottom - c.bounds.top);
    PaintEyes(c.imageWidth, c.imageHeight, Scrambled);
    if (c.icons) {
      MakeIcon(&iconLeft_, 9, 0x00FF00);
      MakeIcon(&iconRight_, 9, 0x0000FF);
      Control().SetIconLeft(&iconLeft_);
      Control().SetIconRight(&iconRight_);
      Control().SetShowIcon(true);
    }
    if (c.covered) {
      WNDCLASSA coverClass{};
      coverClass.lpfnWndProc = DefWindowProcA;
      coverClass.lpszClassName = kCoverClass;
      RegisterClassA(&coverClass);  // may exist from an earlier test
      cover_ = CreateWindowExA(0, kCoverClass, "cover", WS_POPUP | WS_VISIBLE, c.bounds.left + 40,
                               c.bounds.top + 30, 51, 37, nullptr, nullptr, nullptr, nullptr);
      ASSERT_NE(cover_, nullptr);
    }
    Stereo().SetSaveSizeY(c.saveSizeY);
    Stereo().SetLeftDx(c.leftDx);
    Stereo().SetLeftDy(c.leftDy);
    Stereo().SetRightDx(c.rightDx);
    Stereo().SetRightDy(c.rightDy);
    Stereo().SetComposition(c.composition);
    if (c.composition == StereoComposition::kNone) Stereo().SetMode(c.mode);
    Stereo().SetActive(true);
  }
  void TearDown() override {
    Stereo().SetActive(false);
    if (cover_ != nullptr) DestroyWindow(cover_);
    PresenterTest::TearDown();
  }

  // The frame and the whole screen after a pass on `threads` threads, over
  // a frame and a screen filled with something else first.
  std::vector<Pixel> PassOn(int threads) {
    Stereo().SetCompositionThreads(threads);
    Stereo().SetSmallestSharedPass(0);  // these frames are small; the workers take part all the same
    FillSolid(Stereo().FrameBitmap(), 0x123456);
    TCanvas* window = Control().Canvas();
    window->Brush()->SetColor(static_cast<TColor>(0x00563412));
    window->FillRect(TRect{0, 0, Control().Width(), Control().Height()});
    Stereo().Update(nullptr);
    std::vector<Pixel> seen;
    TBitmap* frame = Stereo().FrameBitmap();
    for (int y = 0; y < frame->Height(); ++y)
      for (int x = 0; x < frame->Width(); ++x) seen.push_back(PixelAt(frame, x, y));
    const std::vector<Pixel> screen = Screen();
    seen.insert(seen.end(), screen.begin(), screen.end());
    return seen;
  }
  std::vector<Pixel> Screen() const { return win32::ScanOut(RECT{0, 0, screenWidth_, screenHeight_}).pixels; }

  // The index of the first pixel where the two differ (their size when
  // none does), with a message.
  static ::testing::AssertionResult Same(const std::vector<Pixel>& got, const std::vector<Pixel>& want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (std::size_t i = 0; i < got.size(); ++i)
      if (got[i] != want[i])
        return ::testing::AssertionFailure() << "first difference at index " << i << ": " << Describe(got[i])
                                             << " instead of " << Describe(want[i]);
    return ::testing::AssertionSuccess();
  }

  TBitmap iconLeft_, iconRight_;
  HWND cover_ = nullptr;
};

TEST_P(ThreadedPassTest, WorkersGiveThePixelsOfOneThread) {
  const std::vector<Pixel> alone = PassOn(1);
  ASSERT_EQ(Stereo().CompositionThreads(), 1);
  for (int threads : {2, 3, 7}) EXPECT_TRUE(Same(PassOn(threads), alone)) << threads << " threads";
}

// The pass copies the frame onto the window itself; drawing the frame on
// the control's canvas afterwards, as the canvas does it, changes nothing.
TEST_P(ThreadedPassTest, TheWindowShowsTheFrameAsTheCanvasDrawsIt) {
  for (int threads : {1, 4}) {
    PassOn(threads);
    const std::vector<Pixel> presented = Screen();
    Control().Canvas()->SetCopyMode(cmSrcCopy);
    Control().Canvas()->Draw(0, 0, Stereo().FrameBitmap());
    EXPECT_TRUE(Same(presented, Screen())) << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, ThreadedPassTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases with a window over part of the control.
class CoveredPassTest : public ThreadedPassTest {};

std::vector<PassCase> CoveredCases() {
  std::vector<PassCase> covered;
  for (const PassCase& c : kCases)
    if (c.covered) covered.push_back(c);
  return covered;
}

// Nothing lands on the window that covers part of the control.
TEST_P(CoveredPassTest, TheCoveringWindowKeepsItsPixels) {
  ASSERT_NE(cover_, nullptr);
  constexpr Pixel kMarker = 0x0A0B0C;
  HDC dc = GetDC(cover_);
  HBRUSH brush = CreateSolidBrush(RGB(0x0A, 0x0B, 0x0C));
  const RECT whole{0, 0, 51, 37};
  FillRect(dc, &whole, brush);
  DeleteObject(brush);
  ReleaseDC(cover_, dc);
  const TRect& b = GetParam().bounds;
  for (int threads : {1, 4}) {
    PassOn(threads);
    const win32::ScanOutImage covered = win32::ScanOut(RECT{b.left + 40, b.top + 30, b.left + 91, b.top + 67});
    for (const Pixel pixel : covered.pixels) ASSERT_EQ(pixel, kMarker) << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, CoveredPassTest, ::testing::ValuesIn(CoveredCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases where the whole control shows.
class UncoveredPassTest : public ThreadedPassTest {
 protected:
  // Onto a control that shows whole, a pass writes each row into the frame
  // and onto the window at once; with a window over one pixel of the control
  // it composes the frame first and copies it after. Both ways give the same
  // frame and, but for that pixel, the same screen.
  void ExpectAtOnceAsComposedFirst() {
    const TRect& b = GetParam().bounds;
    const std::size_t framePixels =
        static_cast<std::size_t>(Stereo().FrameBitmap()->Width()) * Stereo().FrameBitmap()->Height();
    const std::size_t dotIndex = framePixels + static_cast<std::size_t>(b.top + 1) * screenWidth_ + b.left + 1;
    WNDCLASSA coverClass{};
    coverClass.lpfnWndProc = DefWindowProcA;
    coverClass.lpszClassName = kCoverClass;
    RegisterClassA(&coverClass);  // may exist from an earlier test
    for (int threads : {1, 4}) {
      std::vector<Pixel> atOnce = PassOn(threads);
      HWND dot = CreateWindowExA(0, kCoverClass, "dot", WS_POPUP | WS_VISIBLE, b.left + 1, b.top + 1, 1, 1, nullptr,
                                 nullptr, nullptr, nullptr);
      ASSERT_NE(dot, nullptr);
      std::vector<Pixel> composedFirst = PassOn(threads);
      DestroyWindow(dot);
      ASSERT_LT(dotIndex, atOnce.size());
      atOnce[dotIndex] = composedFirst[dotIndex] = 0;
      EXPECT_TRUE(Same(atOnce, composedFirst)) << threads << " threads";
    }
  }
};

std::vector<PassCase> UncoveredCases() {
  std::vector<PassCase> uncovered;
  for (const PassCase& c : kCases)
    if (!c.covered) uncovered.push_back(c);
  return uncovered;
}

TEST_P(UncoveredPassTest, WritingFrameAndWindowAtOnceGivesThePixelsOfComposingFirst) {
  ExpectAtOnceAsComposedFirst();
}

INSTANTIATE_TEST_SUITE_P(Passes, UncoveredPassTest, ::testing::ValuesIn(UncoveredCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The same on a screen whose frame is too large to stay in the cache, whose
// window rows are streamed past it.
class LargeFramePassTest : public UncoveredPassTest {
 protected:
  void SetUp() override {
    screenWidth_ = 1280;
    screenHeight_ = 1024;
    UncoveredPassTest::SetUp();
  }
};

TEST_P(LargeFramePassTest, WritingFrameAndWindowAtOnceGivesThePixelsOfComposingFirst) {
  ExpectAtOnceAsComposedFirst();
}

INSTANTIATE_TEST_SUITE_P(Passes, LargeFramePassTest, ::testing::ValuesIn(UncoveredCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Eye images larger than the control, at offsets that keep them over the
// whole of it: each view is its eye image's pixels alone.
class WholeViewTest : public PresenterTest, public ::testing::WithParamInterface<StereoComposition> {
 protected:
  static constexpr int kImageWidth = 230, kImageHeight = 170;
  static constexpr int kLeftDx = -7, kLeftDy = -3, kRightDx = -2, kRightDy = -11;

  void SetUp() override {
    PresenterTest::SetUp();
    PaintEyes(kImageWidth, kImageHeight, Scrambled);
    Stereo().SetLeftDx(kLeftDx);
    Stereo().SetLeftDy(kLeftDy);
    Stereo().SetRightDx(kRightDx);
    Stereo().SetRightDy(kRightDy);
  }

  // The frame ComposeViews makes of views built here, pixel by pixel.
  std::vector<Pixel> Expected(bool swapped) {
    std::vector<Pixel> views[2];
    const int dx[2] = {kLeftDx, kRightDx}, dy[2] = {kLeftDy, kRightDy};
    for (int eye : {0, 1})
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) views[eye].push_back(Scrambled(eye, x - dx[eye], y - dy[eye]));
    if (swapped) std::swap(views[0], views[1]);
    std::vector<Pixel> frame(static_cast<std::size_t>(kWidth) * kHeight);
    ComposeViews(GetParam(), PixelRows{views[0].data(), kWidth}, PixelRows{views[1].data(), kWidth},
                 PixelRows{frame.data(), kWidth}, kWidth, kHeight, PixelOf(kOwnerColor));
    return frame;
  }

  void ExpectFrame(const std::vector<Pixel>& expected) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Pixel want = expected[static_cast<std::size_t>(y) * kWidth + x];
        ASSERT_EQ(FrameAt(x, y), want) << "at (" << x << ", " << y << "): " << Describe(FrameAt(x, y))
                                       << " instead of " << Describe(want);
      }
  }
};

TEST_P(WholeViewTest, ComposesTheEyeImagesWhereTheyLie) {
  Stereo().SetComposition(GetParam());
  Stereo().SetActive(true);
  ExpectFrame(Expected(false));
  Stereo().SetActive(false);
}

TEST_P(WholeViewTest, SwapsTheViewsForReversedGlasses) {
  SteerGlasses().reversed = true;
  Stereo().SetComposition(GetParam());
  Stereo().SetActive(true);
  ExpectFrame(Expected(true));
  Stereo().SetActive(false);
}

INSTANTIATE_TEST_SUITE_P(Compositions, WholeViewTest,
                         ::testing::ValuesIn(kStereoCompositions.begin() + 1, kStereoCompositions.end()),
                         [](const auto& info) {
                           std::string name(CompositionName(info.param));
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace presenter_test
