// Page flipping: the pages and shown surfaces a pass builds, the flip cycle
// driven by the two named events, the flip rate, deactivation, destruction
// and lost surfaces.
#include "presenter_fixture.h"

#include <ddraw/display_adapter.h>
#include <presenter/flip_thread.h>
#include <vsync/flip_event_source.h>
#include <win32/event.h>
#include <win32/kernel.h>
#include <win32/process.h>
#include <win32/scanout.h>
#include <win32/sound.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <chrono>
#include <thread>
#include <vector>

namespace presenter_test {
namespace {

using namespace std::chrono_literals;

// The video-synchronisation side: the two flip events, opened by name as
// the outside source opens them.
class FlipEvents {
 public:
  // OpenEventA only opens and never creates: a handle stays null when no event of that name exists
  // yet. The tests construct this after Activate. EVENT_MODIFY_STATE is enough to set and reset an
  // event, though not to wait on it.
  FlipEvents()
      : left_(OpenEventA(EVENT_MODIFY_STATE, FALSE, kLeftFlipEventName)),
        right_(OpenEventA(EVENT_MODIFY_STATE, FALSE, kRightFlipEventName)) {}
  // Closing a handle does not reset its event, so a test switches off what it signalled before
  // this runs.
  ~FlipEvents() {
    if (left_) CloseHandle(left_);
    if (right_) CloseHandle(right_);
  }
  bool Opened() const { return left_ != nullptr && right_ != nullptr; }
  // The tests use the state as a level, not a pulse: set once, an event lets image after image
  // through until it is reset.
  void Left(bool on) { on ? SetEvent(left_) : ResetEvent(left_); }
  void Right(bool on) { on ? SetEvent(right_) : ResetEvent(right_); }

 private:
  HANDLE left_;
  HANDLE right_;
};

class PageFlippingTest : public PresenterTest {
 protected:
  // The base SetUp creates the control, so it has to run before anything reaches Stereo().
  void SetUp() override {
    PresenterTest::SetUp();
    FillPatterns();
    // The mono view shows the right image, so that the first flip (the
    // left image) is seen to change the screen.
    Stereo().SetMonoPage(1);
  }
  // Tests that override the adapter's capabilities do not undo it themselves. It is done here, so
  // that the next test starts from the settings again.
  void TearDown() override {
    ddraw::UseAdapterCapabilitiesFromSettings();
    PresenterTest::TearDown();
  }

  // Waits (up to a generous bound, so that a fault fails instead of
  // hanging) until more than `images` eye images were shown.
  bool WaitForImagesAbove(int images) {
    // Another thread shows the images, so the count is polled. The comparison is strict: with 4
    // passed in, the wait ends once the count reaches 5.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (Stereo().FlipCount() <= images) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
};

// Without offsets a page pixel equals the image pixel at the same coordinates, up to the last one,
// (895, 607) of 896 x 608. The show rectangle has the size of the control, 200 x 150, and not that
// of the page, so the last pixel seen is (199, 149).
TEST_F(PageFlippingTest, ActivationBuildsBothPagesAndShowsTheLeftImageAtOnce) {
  Activate(3);
  ASSERT_TRUE(Stereo().Active());
  EXPECT_FALSE(Stereo().Overlay());
  EXPECT_EQ(Stereo().PageWidth(), 896);
  EXPECT_EQ(Stereo().PageHeight(), 608);
  EXPECT_EQ(Describe(SurfaceAt(Stereo().LeftPage(), 12, 34)), Describe(LeftAt(12, 34)));
  EXPECT_EQ(Describe(SurfaceAt(Stereo().RightPage(), 12, 34)), Describe(RightAt(12, 34)));
  EXPECT_EQ(Describe(SurfaceAt(Stereo().LeftShown(), 895, 607)), Describe(LeftAt(895, 607)));
  EXPECT_EQ(Describe(SurfaceAt(Stereo().RightShown(), 0, 0)), Describe(RightAt(0, 0)));
  const TRect show = Stereo().LeftShowRect();
  EXPECT_EQ(show.left, 0);
  EXPECT_EQ(show.right, kWidth);
  EXPECT_EQ(show.bottom, kHeight);

  // The screen is read only after a flip was counted, because Activate can return before the
  // thread has shown anything.
  ASSERT_TRUE(WaitForImagesAbove(0));
  EXPECT_EQ(Describe(SeenAt(0, 0)), Describe(LeftAt(0, 0)));
  EXPECT_EQ(Describe(SeenAt(199, 149)), Describe(LeftAt(199, 149)));
}

// Activation has already put the left image on the screen, so each round begins with the right
// one; starting with the left would leave the first change invisible.
TEST_F(PageFlippingTest, TheScreenAlternatesBetweenTheEyesOnTheFlipEvents) {
  Activate(3);
  FlipEvents events;
  ASSERT_TRUE(events.Opened());
  ASSERT_TRUE(WaitForImagesAbove(0));
  for (int round = 0; round < 3; ++round) {
    // The count is read before the event is set. Read afterwards, it could already include the
    // awaited image, and the wait would run into its deadline.
    int shown = Stereo().FlipCount();
    events.Right(true);
    ASSERT_TRUE(WaitForImagesAbove(shown));
    events.Right(false);
    EXPECT_EQ(Describe(SeenAt(70, 80)), Describe(RightAt(70, 80))) << "round " << round;

    shown = Stereo().FlipCount();
    events.Left(true);
    ASSERT_TRUE(WaitForImagesAbove(shown));
    events.Left(false);
    EXPECT_EQ(Describe(SeenAt(70, 80)), Describe(LeftAt(70, 80))) << "round " << round;
  }
}

// The first left image needs no event, so the count reaches 1 by itself. A wait that times out
// must not show an image, or the count would grow during the sleep.
TEST_F(PageFlippingTest, WithoutEventsTheLeftImageIsShownOnceAndTheRateStaysZero) {
  Activate(3);
  ASSERT_TRUE(WaitForImagesAbove(0));
  // A few cycles of two timed-out waits each.
  std::this_thread::sleep_for(450ms);
  EXPECT_EQ(Stereo().FlipCount(), 1);
  // The rate is read after DrawCursor because that call brings the measurement up to date; the
  // next test sees the image count start again after it.
  Stereo().DrawCursor(10, 10, false);
  EXPECT_EQ(Stereo().Frequency(), 0);
}

TEST_F(PageFlippingTest, BothEventsSignalledShowImagesBackToBackAndGiveARate) {
  Activate(3);
  FlipEvents events;
  events.Left(true);
  events.Right(true);
  ASSERT_TRUE(WaitForImagesAbove(100));
  Stereo().DrawCursor(10, 10, false);
  EXPECT_GT(Stereo().Frequency(), 0);
  // Both events are still signalled, so images go on being counted while this line runs. The
  // restarted count is therefore held below the 100 passed before, not compared with zero.
  EXPECT_LT(Stereo().FlipCount(), 100);  // a new measurement started
  events.Left(false);
  events.Right(false);
}

// The priority class belongs to the whole process, so it must go back to normal when output stops.
// The thread object outlives the deactivation and can still be asked for its priority.
TEST_F(PageFlippingTest, ActivationRaisesAndDeactivationRestoresThePriorities) {
  Activate(3);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
  EXPECT_EQ(Stereo().FlipThread()->Priority(), tpTimeCritical);
  Stereo().SetActive(false);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
  EXPECT_EQ(Stereo().FlipThread()->Priority(), tpNormal);
  EXPECT_EQ(Stereo().Frequency(), 0);
}

// Mode 1 composes interlaced lines into the frame and flips no pages, yet the thread and the
// raised priority come with it too.
TEST_F(PageFlippingTest, EveryModeRunsTheThreadWhileActive) {
  Activate(1);
  EXPECT_TRUE(Stereo().FlipThread()->Active());
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
  Stereo().SetMode(4);  // a mode change stops stereo output
  EXPECT_FALSE(Stereo().Active());
  EXPECT_FALSE(Stereo().FlipThread()->Active());
  // Stopping by a mode change leaves 0 here, not the newly selected 4; output in mode 4 would need
  // another SetActive(true).
  EXPECT_EQ(Stereo().ActiveMode(), 0);
}

// The first pixel where the screen does not show the frame the control
// draws, described; empty when it shows the frame throughout.
std::string WhereTheScreenLeavesTheFrame(TBitmap* frame, int left, int top, int width, int height) {
  const win32::ScanOutImage seen = win32::ScanOut(RECT{left, top, left + width, top + height});
  for (int y = 0; y < height; ++y) {
    const auto* row = static_cast<const Pixel*>(frame->ScanLine(y));
    for (int x = 0; x < width; ++x)
      if ((row[x] & 0xFFFFFF) != seen.At(x, y))
        return "at (" + std::to_string(x) + ", " + std::to_string(y) + ") the screen shows " +
               Describe(seen.At(x, y)) + " over the frame's " + Describe(row[x] & 0xFFFFFF);
  }
  return {};
}

// The flip thread runs in every active mode; after page flipping it must
// not go on putting the eye pages over another mode's frame.
TEST_F(PageFlippingTest, AfterPageFlippingEachOtherModeShowsItsOwnFrameCycleAfterCycle) {
  std::string error;
  const auto source = vsync::StartFlipEventSource(vsync::kDefaultEyeImagesPerSecond, &error);
  ASSERT_NE(source, nullptr) << error;
  for (const int mode : {1, 2, 4, 5, 0}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode << " after page flipping");
    Activate(3);
    ASSERT_TRUE(WaitForImagesAbove(Stereo().FlipCount() + 4)) << "page flipping never ran";

    Activate(mode);
    ASSERT_TRUE(Stereo().Active());
    ASSERT_TRUE(Stereo().FlipThread()->Active());
    const int shown = Stereo().FlipCount();
    const std::uint64_t start = source->Moments();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::string difference;
    // Forty eye moments: twenty flip cycles.
    while (source->Moments() < start + 40 && difference.empty()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the synchronisation stopped";
      difference = WhereTheScreenLeavesTheFrame(Stereo().FrameBitmap(), kLeft, kTop, kWidth, kHeight);
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(difference, "");
    EXPECT_EQ(Stereo().FlipCount(), shown) << "eye pages were put on the screen";
  }
  // And page flipping shows the eyes again.
  Activate(3);
  EXPECT_TRUE(WaitForImagesAbove(Stereo().FlipCount() + 4));
}

// With both events held on, only the deactivation can end the flips. The count is taken after
// SetActive(false), so at most one unfinished cycle, two images, may follow. The sleep gives a
// thread that kept running time to exceed that.
TEST_F(PageFlippingTest, DeactivationStopsTheFlipsWithinOneCycle) {
  Activate(3);
  FlipEvents events;
  events.Left(true);
  events.Right(true);
  ASSERT_TRUE(WaitForImagesAbove(10));
  Stereo().SetActive(false);
  // The cycle in progress may still show its two images.
  const int stopped = Stereo().FlipCount();
  std::this_thread::sleep_for(300ms);
  EXPECT_LE(Stereo().FlipCount(), stopped + 2);
  events.Left(false);
  events.Right(false);
}

// The signalled events keep the thread busy flipping at the moment of the deletion, which is the
// hard case for ending it.
TEST_F(PageFlippingTest, DestroyingAnActivePresenterEndsItsThread) {
  Activate(3);
  FlipEvents events;
  events.Left(true);
  events.Right(true);
  ASSERT_TRUE(WaitForImagesAbove(10));
  delete control_->Stereo;
  // The control itself lives on until TearDown, so it must not keep a pointer to the deleted
  // presenter.
  control_->Stereo = nullptr;
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
  // These calls still work because FlipEvents holds handles of its own, independent of the
  // presenter's.
  events.Left(false);
  events.Right(false);
}

// Here an offset of 10 does not move the image to column 10, as it does in the anaglyph mode. The
// image still starts at client column 0 and ends 10 columns earlier, so columns 0 to 189 are
// shown.
TEST_F(PageFlippingTest, AnOffsetNarrowsTheImageShownFromTheClientOrigin) {
  Stereo().SetLeftDx(10);
  Activate(3);
  const TRect show = Stereo().LeftShowRect();
  EXPECT_EQ(show.left, 0);
  EXPECT_EQ(show.right, kWidth - 10);
  ASSERT_TRUE(WaitForImagesAbove(0));
  EXPECT_EQ(Describe(SeenAt(0, 5)), Describe(LeftAt(0, 5)));
  EXPECT_EQ(Describe(SeenAt(189, 5)), Describe(LeftAt(189, 5)));
}

// The view covers image columns 1500 to 1700, outside a page window of 0 to 896. The window slides
// right but stops at the image edge: 2000 - 896 = 1104. The show rectangle is the view relative to
// the window, 1500 - 1104 = 396 to 596, so client column 0 still shows image column 1500.
TEST_F(PageFlippingTest, ThePageWindowSlidesToTheViewAndTheShowRectangleFollows) {
  Stereo().SetLeftDx(-1500);
  Activate(3);
  const TRect pos = Stereo().LeftBufPos();
  EXPECT_EQ(pos.left, 1104);
  EXPECT_EQ(pos.right, 2000);
  EXPECT_EQ(pos.top, 0);
  const TRect show = Stereo().LeftShowRect();
  EXPECT_EQ(show.left, 396);
  EXPECT_EQ(show.right, 596);
  EXPECT_EQ(Describe(SurfaceAt(Stereo().LeftPage(), 0, 0)), Describe(LeftAt(1104, 0)));
  ASSERT_TRUE(WaitForImagesAbove(0));
  EXPECT_EQ(Describe(SeenAt(0, 0)), Describe(LeftAt(1500, 0)));
  EXPECT_EQ(Describe(SeenAt(199, 149)), Describe(LeftAt(1699, 149)));
  // The right page kept its window.
  EXPECT_EQ(Stereo().RightBufPos().left, 0);
}

// Every pixel of a surface, row by row.
std::vector<Pixel> SurfacePixels(IDirectDrawSurface4* surface) {
  // DirectDraw requires dwSize to be set before the call; the null rectangle locks the whole
  // surface.
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) {
    ADD_FAILURE() << "cannot lock the surface";
    return {};
  }
  std::vector<Pixel> pixels;
  // Rows are lPitch bytes apart, which can be more than the width times the pixel size, so each
  // row is addressed by the pitch and only dwWidth pixels are taken.
  for (DWORD y = 0; y < desc.dwHeight; ++y) {
    const auto* row = reinterpret_cast<const Pixel*>(static_cast<const std::uint8_t*>(desc.lpSurface) +
                                                     static_cast<std::ptrdiff_t>(y) * desc.lPitch);
    pixels.insert(pixels.end(), row, row + desc.dwWidth);
  }
  surface->Unlock(nullptr);
  return pixels;
}

// Without icons a pass builds each page and its shown surface on the rows
// themselves. Whatever the window and the image size, the page must get
// the eye pixels its window covers and keep the rest, and the shown surface
// must become the page, pixel for pixel.
TEST_F(PageFlippingTest, APassCopiesTheEyeWindowIntoThePageAndThePageOntoTheShownSurface) {
  struct Case {
    int leftDx, leftDy, rightDx, rightDy;
    int imageWidth, imageHeight;
  };
  // The second case pushes the left window to the far image edges. Images of 500 x 300 are smaller
  // than the 896 x 608 page in both directions, and those of 700 x 650 are narrower but taller, so
  // part of the page stays uncovered.
  const Case cases[] = {
      {0, 0, 0, 0, 2000, 1500},     {-1500, -1300, 30, 20, 2000, 1500}, {0, 0, 0, 0, 500, 300},
      {-100, -50, 7, 3, 700, 650},  {-600, 0, 0, -500, 1000, 900},
  };
  Activate(3);
  const int width = Stereo().PageWidth();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offsets " << c.leftDx << ", " << c.leftDy << ", " << c.rightDx << ", "
                                    << c.rightDy << ", images " << c.imageWidth << " x " << c.imageHeight);
    Stereo().LeftBitmap->SetSize(c.imageWidth, c.imageHeight);
    Stereo().RightBitmap->SetSize(c.imageWidth, c.imageHeight);
    // Resizing can add pixels that hold no pattern, so the images are filled again before the
    // pass.
    FillPatterns();
    Stereo().SetLeftDx(c.leftDx);
    Stereo().SetLeftDy(c.leftDy);
    Stereo().SetRightDx(c.rightDx);
    Stereo().SetRightDy(c.rightDy);
    const struct {
      IDirectDrawSurface4* page;
      IDirectDrawSurface4* shown;
      TBitmap* image;
      TRect (TStereo::*bufPos)() const;
    } eyes[] = {{Stereo().LeftPage(), Stereo().LeftShown(), Stereo().LeftBitmap, &TStereo::LeftBufPos},
                {Stereo().RightPage(), Stereo().RightShown(), Stereo().RightBitmap, &TStereo::RightBufPos}};
    std::vector<Pixel> before[2];
    // The snapshot holds what earlier cases left in the page. Pixels outside the image are
    // expected to keep exactly that.
    for (int e = 0; e < 2; ++e) before[e] = SurfacePixels(eyes[e].page);
    Stereo().Update(nullptr);
    for (int e = 0; e < 2; ++e) {
      // The window is asked for only now, because Update may slide it.
      const TRect pos = (Stereo().*eyes[e].bufPos)();
      std::vector<Pixel> expected = before[e];
      for (std::size_t i = 0; i < expected.size(); ++i) {
        // The index becomes a page point and then an image point. With a window at (1104, 892),
        // index 900 is page point (4, 1) and image point (1108, 893).
        const int x = static_cast<int>(i) % width + pos.left;
        const int y = static_cast<int>(i) / width + pos.top;
        if (x >= 0 && y >= 0 && x < c.imageWidth && y < c.imageHeight) expected[i] = PixelAt(eyes[e].image, x, y);
      }
      // Compared as a bool, so that a failure does not print two vectors of 544768 pixels.
      EXPECT_TRUE(SurfacePixels(eyes[e].page) == expected) << "page of eye " << e;
      EXPECT_TRUE(SurfacePixels(eyes[e].shown) == expected) << "shown surface of eye " << e;
    }
  }
}

// On a screen whose pages are several megabytes, the window is written
// past the cache and the page reaches its shown surface through the blit
// engines; the pixels are those of a small page.
class LargePageFlippingTest : public PageFlippingTest {
 protected:
  LargePageFlippingTest() {
    screenWidth_ = 1024;
    screenHeight_ = 768;
  }
};

TEST_F(LargePageFlippingTest, ALargePageWindowIsCopiedAsASmallOneIs) {
  Activate(3);
  ASSERT_EQ(Stereo().PageWidth(), 1280);
  const int width = Stereo().PageWidth();
  for (const TPoint offset : {TPoint{0, 0}, TPoint{-1500, -1000}}) {
    SCOPED_TRACE(testing::Message() << "offset " << offset.x << ", " << offset.y);
    Stereo().SetLeftDx(offset.x);
    Stereo().SetLeftDy(offset.y);
    const std::vector<Pixel> before = SurfacePixels(Stereo().LeftPage());
    Stereo().Update(nullptr);
    const TRect pos = Stereo().LeftBufPos();
    std::vector<Pixel> expected = before;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const int x = static_cast<int>(i) % width + pos.left;
      const int y = static_cast<int>(i) / width + pos.top;
      if (x < 2000 && y < 1500) expected[i] = LeftAt(x, y);
    }
    EXPECT_TRUE(SurfacePixels(Stereo().LeftPage()) == expected);
    EXPECT_TRUE(SurfacePixels(Stereo().LeftShown()) == expected);
  }
}

// A pass writes only the eye window onto a shown surface that held the
// whole page. Whatever else was written on a shown surface or a page since
// the last pass (a cursor inside or outside the window, fills of either),
// the next pass leaves the shown surface equal to its page, and the window
// shows the eye image as it is now.
TEST_F(PageFlippingTest, AfterWritesBetweenPassesAPassMakesTheShownSurfaceThePageAgain) {
  struct Case {
    const char* name;
    int imageWidth, imageHeight;
    void (*write)(TStereo& stereo);
  };
  const Case cases[] = {
      {"cursor inside the window", 2000, 1500, [](TStereo& stereo) { stereo.DrawCursor(100, 100, true); }},
      {"cursor outside the window", 500, 300, [](TStereo& stereo) { stereo.DrawCursor(600, 400, true); }},
      {"cursor moved out of the window", 500, 300,
       [](TStereo& stereo) {
         stereo.DrawCursor(100, 100, true);
         stereo.DrawCursor(560, 350, true);
       }},
      {"shown surfaces filled", 500, 300, [](TStereo& stereo) { stereo.Clear(-1, 1, nullptr); }},
      {"pages filled outside the window", 500, 300,
       [](TStereo& stereo) {
         TRect area{550, 320, 700, 400};
         stereo.Clear(-1, 2, &area);
       }},
      {"one page filled whole", 700, 650, [](TStereo& stereo) { stereo.Clear(stereo.RightPage(), nullptr); }},
      {"nothing", 700, 650, [](TStereo&) {}},
  };
  Activate(3);
  const int width = Stereo().PageWidth();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintEyes(c.imageWidth, c.imageHeight, PatternAt);
    Stereo().Update(nullptr);
    c.write(Stereo());
    // Every pixel of the eye images changes.
    PaintEyes(c.imageWidth, c.imageHeight, [](int eye, int x, int y) { return PatternAt(1 - eye, x + 1, y); });
    const struct {
      IDirectDrawSurface4* page;
      IDirectDrawSurface4* shown;
      TBitmap* image;
    } eyes[] = {{Stereo().LeftPage(), Stereo().LeftShown(), Stereo().LeftBitmap},
                {Stereo().RightPage(), Stereo().RightShown(), Stereo().RightBitmap}};
    std::vector<Pixel> expected[2];
    for (int e = 0; e < 2; ++e) {
      expected[e] = SurfacePixels(eyes[e].page);
      for (std::size_t i = 0; i < expected[e].size(); ++i) {
        const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
        if (x < c.imageWidth && y < c.imageHeight) expected[e][i] = PixelAt(eyes[e].image, x, y);
      }
    }
    Stereo().Update(nullptr);
    for (int e = 0; e < 2; ++e) {
      EXPECT_TRUE(SurfacePixels(eyes[e].page) == expected[e]) << "page of eye " << e;
      EXPECT_TRUE(SurfacePixels(eyes[e].shown) == expected[e]) << "shown surface of eye " << e;
    }
  }
}

TEST_F(PageFlippingTest, IconsAreDrawnIntoThePages) {
  TBitmap left, right;
  MakeIcon(&left, 8, 0x00FF00);
  MakeIcon(&right, 8, 0x0000FF);
  Control().SetIconLeft(&left);
  Control().SetIconRight(&right);
  Control().SetShowIcon(true);
  Activate(3);
  EXPECT_EQ(SurfaceAt(Stereo().LeftPage(), 3, 3), 0x00FF00u);
  EXPECT_EQ(SurfaceAt(Stereo().RightPage(), 3, 3), 0x0000FFu);
  // Column 0 of the icon is black, its transparent colour, so the eye image shows through.
  EXPECT_EQ(Describe(SurfaceAt(Stereo().LeftPage(), 0, 3)), Describe(LeftAt(0, 3)));
}

// Restoring a DirectDraw surface returns its memory but not its contents, so the pixel checks
// after the loss show that the pages were really built again.
TEST_F(PageFlippingTest, ALostSurfaceIsRestoredByPaintAndBothPagesRebuilt) {
  Activate(3);
  ddraw::LoseAllSurfaces();
  EXPECT_EQ(Stereo().LeftShown()->IsLost(), DDERR_SURFACELOST);
  Stereo().Paint();
  for (IDirectDrawSurface4* surface : {Stereo().LeftShown(), Stereo().RightShown(), Stereo().LeftPage(),
                                       Stereo().RightPage(), Stereo().CursorSurface()}) {
    EXPECT_EQ(surface->IsLost(), DD_OK);
  }
  EXPECT_EQ(Describe(SurfaceAt(Stereo().LeftPage(), 40, 41)), Describe(LeftAt(40, 41)));
  EXPECT_EQ(Describe(SurfaceAt(Stereo().RightPage(), 40, 41)), Describe(RightAt(40, 41)));
  EXPECT_EQ(Describe(SurfaceAt(Stereo().RightShown(), 40, 41)), Describe(RightAt(40, 41)));
}

// The beep accompanies the making of the overlay surfaces. A second CreateBuffs that keeps the
// same pointer and adds no beep has reused them.
TEST_F(PageFlippingTest, SurfacesAreReusedAtTheSameDepth) {
  ddraw::OverrideAdapterCapabilities({64ull << 20, true});
  win32::ClearRecordedBeeps();
  ASSERT_TRUE(Stereo().CreateBuffs());
  EXPECT_TRUE(Stereo().Overlay());
  ASSERT_EQ(win32::RecordedBeeps().size(), 1u);
  EXPECT_EQ(win32::RecordedBeeps()[0].frequency, 444u);
  EXPECT_EQ(win32::RecordedBeeps()[0].duration, 444u);
  IDirectDrawSurface4* shown = Stereo().RightShown();
  ASSERT_TRUE(Stereo().CreateBuffs());
  EXPECT_EQ(Stereo().RightShown(), shown);
  EXPECT_EQ(win32::RecordedBeeps().size(), 1u);
}

TEST_F(PageFlippingTest, WithoutSurfacesPageFlippingShowsTheOwnerColour) {
  // No room in video memory: no surface can be made.
  ddraw::OverrideAdapterCapabilities({1, false});
  Activate(3);
  EXPECT_FALSE(Stereo().Active());
  // The mode stays selected although output could not start, unlike after a mode change, which
  // leaves 0.
  EXPECT_EQ(Stereo().ActiveMode(), 3);
  EXPECT_EQ(Stereo().LeftBufPos().right, 0);
  EXPECT_EQ(FrameAt(20, 20), PixelOf(kOwnerColor));
  EXPECT_EQ(SeenAt(20, 20), PixelOf(kOwnerColor));
}

TEST_F(PageFlippingTest, TheOverlayAlternatesUnderThePurpleKey) {
  // Set before Activate, since the kind of surface is settled when the surfaces are made.
  ddraw::OverrideAdapterCapabilities({64ull << 20, true});
  Activate(3);
  ASSERT_TRUE(Stereo().Overlay());
  FlipEvents events;
  ASSERT_TRUE(WaitForImagesAbove(0));
  EXPECT_EQ(Describe(SeenAt(30, 40)), Describe(LeftAt(30, 40)));
  const int shown = Stereo().FlipCount();
  events.Right(true);
  ASSERT_TRUE(WaitForImagesAbove(shown));
  events.Right(false);
  EXPECT_EQ(Describe(SeenAt(30, 40)), Describe(RightAt(30, 40)));
}

// A flip swaps the two ends of the overlay chain. A pass that comes after
// an odd number of flips still puts each eye where its moment shows it: the
// left image stays on during the left moment, and the right event shows the
// right one, as does a right event after a missed left one.
TEST_F(PageFlippingTest, TheOverlayShowsEachEyeAtItsMomentWhenAPassComesBetweenFlips) {
  ddraw::OverrideAdapterCapabilities({64ull << 20, true});
  Activate(3);
  ASSERT_TRUE(Stereo().Overlay());
  FlipEvents events;
  ASSERT_TRUE(WaitForImagesAbove(0));
  ASSERT_EQ(Describe(SeenAt(30, 40)), Describe(LeftAt(30, 40)));
  Stereo().Update(nullptr);
  EXPECT_EQ(Describe(SeenAt(30, 40)), Describe(LeftAt(30, 40))) << "the pass swapped the eyes";
  int shown = Stereo().FlipCount();
  events.Right(true);
  ASSERT_TRUE(WaitForImagesAbove(shown));
  events.Right(false);
  EXPECT_EQ(Describe(SeenAt(30, 40)), Describe(RightAt(30, 40)));
  // Right again, its left moment missed: the right image stays.
  shown = Stereo().FlipCount();
  events.Right(true);
  ASSERT_TRUE(WaitForImagesAbove(shown));
  events.Right(false);
  EXPECT_EQ(Describe(SeenAt(30, 40)), Describe(RightAt(30, 40)));
}

TEST_F(PageFlippingTest, ManualAlternationShowsRightThenLeft) {
  Activate(3);
  ASSERT_TRUE(WaitForImagesAbove(0));
  // Stops the thread's own flips so that only the Flip0 calls change the image. The shown surfaces
  // must survive this, as the next line checks.
  Stereo().SetActive(false);
  ASSERT_NE(Stereo().LeftShown(), nullptr);
  Stereo().Flip0(-1);
  EXPECT_EQ(Describe(SeenAt(5, 6)), Describe(RightAt(5, 6)));
  Stereo().Flip0(-1);
  EXPECT_EQ(Describe(SeenAt(5, 6)), Describe(LeftAt(5, 6)));
  Stereo().Flip0(0);  // repositions an overlay only
  EXPECT_EQ(Describe(SeenAt(5, 6)), Describe(LeftAt(5, 6)));
}

// ---- The page window --------------------------------------------------------------------------

struct BufPosCase {
  // Also used as the test's name suffix, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  TRect view, pos;
  TRect moved;
  bool changed;
  friend std::ostream& operator<<(std::ostream& os, const BufPosCase& c) { return os << c.name; }
};

class SetBufPosTest : public ::testing::TestWithParam<BufPosCase> {};

TEST_P(SetBufPosTest, SlidesTheWindowWithAMargin) {
  const BufPosCase& c = GetParam();
  const TRect image{0, 0, 2000, 1500};
  // SetBufPos moves the window in place, so it works on a copy of the parameter.
  TRect pos = c.pos;
  EXPECT_EQ(TStereo::SetBufPos(c.view, image, pos), c.changed);
  EXPECT_EQ(pos.left, c.moved.left);
  EXPECT_EQ(pos.top, c.moved.top);
  EXPECT_EQ(pos.right, c.moved.right);
  EXPECT_EQ(pos.bottom, c.moved.bottom);
}

// A window that must move goes 10 past the view's near side. Moving right for the view 300 to 1290
// puts its left at 300 - 10 = 290; moving up for 450 to 1000 puts its bottom at 1010, hence its
// top at 1010 - 896 = 114. The image edges limit this: for a view from 1200 the left would be 1190
// and the right 2470, so it stops at 720 to 2000.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetBufPosTest,
    ::testing::Values(
        BufPosCase{"RightUntilTheImageEdge", {1200, 0, 1300, 100}, {0, 0, 1280, 896}, {720, 0, 2000, 896}, true},
        BufPosCase{"LeftUntilTheOrigin", {600, 0, 700, 100}, {720, 0, 2000, 896}, {0, 0, 1280, 896}, true},
        BufPosCase{"InsideStays", {100, 100, 200, 200}, {0, 0, 1280, 896}, {0, 0, 1280, 896}, false},
        BufPosCase{"RightWithMargin", {1300, 0, 1400, 50}, {0, 0, 1280, 896}, {720, 0, 2000, 896}, true},
        BufPosCase{"RightByTheMargin", {300, 0, 1290, 50}, {0, 0, 1280, 896}, {290, 0, 1570, 896}, true},
        BufPosCase{"DownUntilTheImageEdge", {0, 1000, 100, 1100}, {0, 0, 1280, 896}, {0, 604, 1280, 1500}, true},
        BufPosCase{"UpUntilTheOrigin", {0, 300, 100, 400}, {0, 500, 1280, 1396}, {0, 0, 1280, 896}, true},
        BufPosCase{"UpByTheMargin", {0, 450, 100, 1000}, {0, 500, 1280, 1396}, {0, 114, 1280, 1010}, true},
        BufPosCase{"BothDirections", {1200, 1000, 1300, 1100}, {0, 0, 1280, 896}, {720, 604, 2000, 1500}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace presenter_test
