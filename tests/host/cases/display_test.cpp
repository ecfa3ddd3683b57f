// The host window on a real X display: the probe program runs on a private
// Xvfb, and the screenshot must show its control's pattern exactly where its
// widget is; a click there must reach the control and show; the pointer
// must take the control's cursor.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "win32/message_box.h"
#include "x_session.h"

namespace {

using duopanel::test::ChildProgram;
using duopanel::test::PrivateXServer;
using duopanel::test::Screenshot;

constexpr std::uint32_t kRed = 0xFF0000, kLime = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00,
                        kWhite = 0xFFFFFF;

struct ProbeReport {
  int left = 0, top = 0, width = 0, height = 0;
  int screenWidth = 0, screenHeight = 0, screenBits = 0;
};

std::optional<ProbeReport> ParseReady(const std::string& line) {
  std::istringstream in(line);
  std::string ready, screen;
  ProbeReport r;
  in >> ready >> r.left >> r.top >> r.width >> r.height >> screen >> r.screenWidth >> r.screenHeight >>
      r.screenBits;
  if (!in || ready != "ready" || screen != "screen") return std::nullopt;
  return r;
}

// A private display with the probe running on it.
class ProbeOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!duopanel::test::FindProgram("import")) GTEST_SKIP() << "ImageMagick's import is not installed";
    server = std::make_unique<PrivateXServer>("1024x768x24");
    if (!server->Running()) GTEST_SKIP() << server->Problem();
    probe = std::make_unique<ChildProgram>(DUOPANEL_HOST_PROBE, ProbeArguments(), server->Display());
    ASSERT_TRUE(probe->Started());
  }
  void TearDown() override {
    probe.reset();
    server.reset();
  }
  virtual std::vector<std::string> ProbeArguments() const { return {}; }

  std::unique_ptr<PrivateXServer> server;
  std::unique_ptr<ChildProgram> probe;
};

// ... once its window shows.
class HostOnDisplay : public ProbeOnDisplay {
 protected:
  void SetUp() override {
    ProbeOnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::optional<std::string> line = probe->ReadLine(60);
    ASSERT_TRUE(line) << "the probe never showed its window";
    const auto parsed = ParseReady(*line);
    ASSERT_TRUE(parsed) << *line;
    report = *parsed;
  }

  Screenshot Shoot() {
    std::string problem;
    std::optional<Screenshot> shot = duopanel::test::TakeScreenshot(server->Display(), &problem);
    EXPECT_TRUE(shot) << problem;
    return shot ? *shot : Screenshot{};
  }

  ProbeReport report;
};

TEST_F(HostOnDisplay, VirtualScreenTakesTheDisplaysMode) {
  EXPECT_EQ(report.screenWidth, 1024);
  EXPECT_EQ(report.screenHeight, 768);
  EXPECT_EQ(report.screenBits, 32);
}

TEST_F(HostOnDisplay, ControlsPatternShowsWhereTheWidgetIs) {
  // The probe asks for its window at (40, 60) and its view at (50, 40) in it;
  // without a window manager that is where it is.
  EXPECT_EQ(report.left, 90);
  EXPECT_EQ(report.top, 100);
  ASSERT_EQ(report.width, 240);
  ASSERT_EQ(report.height, 160);
  const Screenshot shot = Shoot();
  ASSERT_EQ(shot.width, 1024);
  const int l = report.left, t = report.top, w = report.width, h = report.height;
  struct Probe {
    int x, y;
    std::uint32_t colour;
  };
  for (const Probe& p : {Probe{l, t, kRed}, Probe{l + w / 2 - 1, t + h / 2 - 1, kRed},
                         Probe{l + w / 2, t, kLime}, Probe{l + w - 1, t + h / 2 - 1, kLime},
                         Probe{l, t + h / 2, kBlue}, Probe{l + w / 2 - 1, t + h - 1, kBlue},
                         Probe{l + w / 2, t + h / 2, kYellow}, Probe{l + w - 1, t + h - 1, kYellow}}) {
    EXPECT_EQ(shot.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
  }
  // Just outside the widget is the window's own background, not the pattern.
  for (const Probe& p :
       {Probe{l - 1, t, 0}, Probe{l, t - 1, 0}, Probe{l + w, t + h - 1, 0}, Probe{l, t + h, 0}}) {
    const std::uint32_t outside = shot.At(p.x, p.y);
    EXPECT_TRUE(outside != kRed && outside != kLime && outside != kBlue && outside != kYellow)
        << "pattern leaks to " << p.x << "," << p.y;
  }
}

// The probe's colour grid: 80 x 80 at (310, 40) of its window, foreground
// cell 9 (red), background cell 15 (white), in a frame of 2 pixels.
TEST_F(HostOnDisplay, ColourGridShowsItsCellsAndMarks) {
  const Screenshot shot = Shoot();
  ASSERT_EQ(shot.width, 1024);
  constexpr int kInnerLeft = 40 + 310 + 2, kInnerTop = 60 + 40 + 2, kCell = 76 / 4;
  auto cellPixel = [&](int cell, int dx, int dy) {
    return shot.At(kInnerLeft + (cell % 4) * kCell + dx, kInnerTop + (cell / 4) * kCell + dy);
  };
  auto cellHas = [&](int cell, std::uint32_t colour) {
    for (int dy = 1; dy < kCell - 1; ++dy)
      for (int dx = 1; dx < kCell - 1; ++dx)
        if (cellPixel(cell, dx, dy) == colour) return true;
    return false;
  };
  EXPECT_EQ(cellPixel(0, kCell / 2, kCell / 2), 0x000000u);
  EXPECT_EQ(cellPixel(4, kCell / 2, kCell / 2), 0x000080u);
  EXPECT_EQ(cellPixel(10, kCell / 2, kCell / 2), 0x00FF00u);
  EXPECT_EQ(cellPixel(14, kCell / 2, kCell / 2), 0x00FFFFu);
  EXPECT_FALSE(cellHas(14, kWhite)) << "an unchosen cell carries no mark";
  EXPECT_EQ(cellPixel(9, 2, 2), kRed);
  EXPECT_TRUE(cellHas(9, kWhite)) << "the foreground mark, white on red";
  EXPECT_EQ(cellPixel(15, 2, 2), kWhite);
  EXPECT_TRUE(cellHas(15, 0x000000u)) << "the background mark, black on white";
}

TEST_F(HostOnDisplay, ClickReachesTheControlAndItsPaintingShows) {
  const int x = report.left + 60, y = report.top + 120;  // in the blue quadrant
  ASSERT_TRUE(duopanel::test::ClickLeft(server->Display(), x, y));
  const std::optional<std::string> clicked = probe->ReadLine(30);
  ASSERT_TRUE(clicked) << "the control never showed the click";
  EXPECT_EQ(*clicked, "clicked 60 120");
  const Screenshot shot = Shoot();
  EXPECT_EQ(shot.At(x, y), kWhite);
  EXPECT_EQ(shot.At(x + 4, y + 4), kWhite);
  EXPECT_EQ(shot.At(x + 6, y + 6), kBlue);
}

// The pointer takes the control's cursor: the cross over the left half,
// none over the right half. The view follows the cursor at its frame rate,
// so each look is awaited.
TEST_F(HostOnDisplay, PointerShowsTheControlsCursor) {
  if (!duopanel::test::kCanSeeCursor) GTEST_SKIP() << "built without XFixes (libxfixes-dev)";
  auto cursorAfterMovingTo = [&](int x, int y, bool expected) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::optional<bool> visible;
    int step = 0;
    while (std::chrono::steady_clock::now() < giveUp) {
      duopanel::test::MovePointer(server->Display(), x + (step++ % 2), y);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      visible = duopanel::test::CursorVisible(server->Display());
      if (visible && *visible == expected) break;
    }
    return visible;
  };
  EXPECT_EQ(cursorAfterMovingTo(report.left + 170, report.top + 40, false), std::optional<bool>(false));
  EXPECT_EQ(cursorAfterMovingTo(report.left + 30, report.top + 40, true), std::optional<bool>(true));
}

// The application is active while the keyboard focus is with its windows
// (or, without a window manager, nowhere in particular) and not while
// another program's window has it.
class HostActivation : public ProbeOnDisplay {
 protected:
  std::vector<std::string> ProbeArguments() const override { return {"--report-activation"}; }

  // The next activation line, skipping the probe's other reports.
  std::optional<std::string> NextActivation() {
    while (auto line = probe->ReadLine(30)) {
      if (*line == "activated" || *line == "deactivated") return line;
    }
    return std::nullopt;
  }
};

TEST_F(HostActivation, FollowsTheKeyboardFocus) {
  EXPECT_EQ(NextActivation(), std::optional<std::string>("activated"));
  {
    duopanel::test::ForeignFocus other(server->Display());
    ASSERT_TRUE(other.Holds());
    EXPECT_EQ(NextActivation(), std::optional<std::string>("deactivated"));
  }
  // The foreign window is gone and the focus returns to the pointer.
  EXPECT_EQ(NextActivation(), std::optional<std::string>("activated"));
}

// A message box asked for inside the framework's message loop shows as a
// real dialog; its keys answer it as the style says.
struct DialogCase {
  const char* name;
  UINT style;
  std::vector<unsigned long> keys;  // X keysyms pressed in turn
  int expected;
};

constexpr unsigned long kReturn = 0xFF0D, kEscape = 0xFF1B;

class HostDialog : public HostOnDisplay, public ::testing::WithParamInterface<DialogCase> {
 protected:
  std::vector<std::string> ProbeArguments() const override {
    return {"--message-box", std::to_string(GetParam().style)};
  }
};

TEST_P(HostDialog, KeysAnswerTheBoxAsItsStyleSays) {
  ASSERT_EQ(probe->ReadLine(30), std::optional<std::string>("asking"));
  for (unsigned long key : GetParam().keys) {
    // The dialog appears once the framework's loop takes the message.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!duopanel::test::PressKeyInWindow(server->Display(), "Probe", key) &&
           std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(probe->ReadLine(30), std::optional<std::string>("answer " + std::to_string(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, HostDialog,
    ::testing::Values(DialogCase{"EnterPressesTheDefaultButton", MB_YESNO | MB_DEFBUTTON2, {kReturn}, IDNO},
                      DialogCase{"EscapeCancels", MB_OKCANCEL | MB_ICONWARNING, {kEscape}, IDCANCEL},
                      DialogCase{
                          "EscapeCannotCloseYesNo", MB_YESNO | MB_ICONQUESTION, {kEscape, kReturn}, IDYES}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
