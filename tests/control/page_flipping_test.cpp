// Page flipping end to end: the presenter's flip thread driven by the
// video-synchronisation stand-in, as a person sees it on the screen.
#include "control_fixture.h"

#include <presenter/flip_thread.h>
#include <presenter/stereo.h>
#include <vsync/flip_event_source.h>

#include <chrono>
#include <functional>
#include <thread>

namespace control_test {
namespace {

constexpr TColor kRed = 0x000000FF;
constexpr TColor kBlue = 0x00FF0000;
constexpr std::uint32_t kSeenRed = 0xFF0000;
constexpr std::uint32_t kSeenBlue = 0x0000FF;

// Bounds that only keep a broken build from hanging; nothing is timed.
constexpr auto kHangGuard = std::chrono::seconds(20);

void Fill(TBitmap* bitmap, TColor color) {
  bitmap->Canvas()->Brush()->SetColor(color);
  bitmap->Canvas()->FillRect(TRect{0, 0, bitmap->Width(), bitmap->Height()});
}

class PageFlipping : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    control_ = LoadedControl();
    Fill(control_->Stereo->LeftBitmap, kRed);
    Fill(control_->Stereo->RightBitmap, kBlue);
    control_->Stereo->SetMode(3);
    control_->Stereo->SetActive(true);
    ASSERT_TRUE(control_->Stereo->Active());
  }
  void TearDown() override {
    control_.reset();
    ControlTest::TearDown();
  }

  // Runs the control's cursor timer (which also measures the flip rate)
  // until `done` holds; false when the guard ran out first.
  bool TickUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kHangGuard;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      control_->OnTimer(nullptr);
    }
    return true;
  }

  // How often the colour at the control's corner changed between red and
  // blue while sampling until it changed `wanted` times.
  bool SeesAlternation(int wanted) {
    const auto until = std::chrono::steady_clock::now() + kHangGuard;
    std::uint32_t last = SeenAt(10, 10);
    int changes = 0;
    while (changes < wanted && std::chrono::steady_clock::now() < until) {
      const std::uint32_t now = SeenAt(10, 10);
      if (now != last && (now == kSeenRed || now == kSeenBlue)) {
        ++changes;
        last = now;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return changes >= wanted;
  }

  std::unique_ptr<TStereoControl> control_;
};

TEST_F(PageFlipping, WithTheStandInTheScreenAlternatesBetweenTheEyesAtItsRate) {
  std::string error;
  auto source = vsync::StartFlipEventSource(vsync::kDefaultEyeImagesPerSecond, &error);
  ASSERT_NE(source, nullptr) << error;
  EXPECT_TRUE(SeesAlternation(6));

  // The rate is measured after more than 100 shown images; the second
  // measurement covers a stretch of steady flipping only.
  int measurements = 0, last = 0;
  ASSERT_TRUE(TickUntil([&] {
    const int frequency = control_->Stereo->Frequency();
    if (frequency != last) ++measurements;
    last = frequency;
    return measurements >= 2;
  }));
  RecordProperty("frequency", last);
  const double rate = vsync::kDefaultEyeImagesPerSecond;
  EXPECT_GE(last, 0.5 * rate);  // a busy machine may miss a moment now and then
  EXPECT_LE(last, 1.1 * rate);   // never more images than moments
}

TEST_F(PageFlipping, WithBothEventsLeftSignalledImagesFollowBackToBack) {
  vsync::FlipEvents events = vsync::FlipEvents::Open();
  ASSERT_TRUE(events.Valid());
  events.SignalBoth();
  EXPECT_TRUE(SeesAlternation(6));
  ASSERT_TRUE(TickUntil([&] { return control_->Stereo->Frequency() > 0; }));
  events.ResetBoth();
}

// Without a synchronisation source the first cycle shows the left image
// and nothing follows; no rate is measured.
TEST_F(PageFlipping, WithoutASourceTheLeftImageStaysAndNoRateIsMeasured) {
  ASSERT_TRUE(TickUntil([&] { return SeenAt(10, 10) == kSeenRed; }));
  for (int tick = 0; tick < 5; ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    control_->OnTimer(nullptr);
  }
  EXPECT_EQ(SeenAt(10, 10), kSeenRed);
  EXPECT_EQ(control_->Stereo->Frequency(), 0);
}

// Destroying a control that is flipping ends its flip thread before the
// destructor returns (within one cycle of the thread: about 200 ms).
TEST_F(PageFlipping, DestroyingAnActiveControlEndsItsFlipThread) {
  auto source = vsync::StartFlipEventSource();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(SeesAlternation(2));
  HANDLE thread = FlipThreadHandle(*control_->Stereo);
  ASSERT_NE(thread, nullptr);
  const auto start = std::chrono::steady_clock::now();
  control_.reset();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  RecordProperty("destruction_ms", static_cast<int>(took.count()));
  EXPECT_TRUE(HasEnded(thread));
  CloseHandle(thread);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
}

}  // namespace
}  // namespace control_test
