// The virtual screen: its settings, its reset for tests, and what DCs on it
// report.
#include <gtest/gtest.h>

#include <win32/gdi.h>
#include <win32/gdi_device.h>
#include <win32/screen.h>

#include <cstdlib>

namespace {

using win32::ScreenMode;

// A null string stands for an unset variable. `problems` is the number of messages expected, not
// their text.
struct SettingsCase {
  const char* screen;
  const char* mm;
  ScreenMode expected;
  std::size_t problems;
};

// The null checks matter: streaming a null `const char*` is undefined, and the first row of the
// table has two of them.
void PrintTo(const SettingsCase& c, std::ostream* os) {
  *os << '"' << (c.screen ? c.screen : "(unset)") << "\" \"" << (c.mm ? c.mm : "(unset)") << '"';
}

class ScreenSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ScreenSettings, ParseOrFallBackToTheDefault) {
  const SettingsCase& c = GetParam();
  std::vector<std::string> problems;
  EXPECT_EQ(win32::ParseScreenSettings(c.screen, c.mm, &problems), c.expected);
  EXPECT_EQ(problems.size(), c.problems);
}

// The two settings are judged separately: "640x480x32" with "wide" keeps the screen size, takes
// 400 x 300 mm and reports one problem, while two bad values report two. Within one setting
// nothing is salvaged, so "640x480x15" also loses its valid width and height. Empty counts as
// unset and gives no message, and the separator may be an upper-case X.
INSTANTIATE_TEST_SUITE_P(
    Values, ScreenSettings,
    ::testing::Values(SettingsCase{nullptr, nullptr, {1280, 1024, 32, 400, 300}, 0},
                      SettingsCase{"", "", {1280, 1024, 32, 400, 300}, 0},
                      SettingsCase{"1024x768x16", "320x240", {1024, 768, 16, 320, 240}, 0},
                      SettingsCase{"800X600X8", nullptr, {800, 600, 8, 400, 300}, 0},
                      SettingsCase{"640x480x24", nullptr, {640, 480, 24, 400, 300}, 0},
                      SettingsCase{"640x480x15", nullptr, {1280, 1024, 32, 400, 300}, 1},  // no such depth
                      SettingsCase{"640x480", nullptr, {1280, 1024, 32, 400, 300}, 1},     // depth missing
                      SettingsCase{"0x480x32", nullptr, {1280, 1024, 32, 400, 300}, 1},
                      SettingsCase{"-640x480x32", nullptr, {1280, 1024, 32, 400, 300}, 1},
                      SettingsCase{"640x480x32junk", nullptr, {1280, 1024, 32, 400, 300}, 1},
                      SettingsCase{"99999999999x1x32", nullptr, {1280, 1024, 32, 400, 300}, 1},
                      SettingsCase{"20000x20000x32", nullptr, {1280, 1024, 32, 400, 300}, 1},
                      SettingsCase{"640x480x32", "wide", {640, 480, 32, 400, 300}, 1},
                      SettingsCase{"bad", "0x300", {1280, 1024, 32, 400, 300}, 2}));

// The value carries a raw escape byte, which could change the state of a terminal if it were
// echoed into a log. The message must name the variable yet not contain that byte.
TEST(ScreenSettings, ProblemsNameTheSettingAndStayPrintable) {
  std::vector<std::string> problems;
  win32::ParseScreenSettings("12\x1b[31mx", nullptr, &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("DUOPANEL_SCREEN"), std::string::npos);
  EXPECT_EQ(problems[0].find('\x1b'), std::string::npos);
}

// The settings are read once, on first use; each case runs in a fresh
// process (the threadsafe death-test style re-executes the test program), so
// these helpers see a screen nobody has used yet.
bool ReadsTheSettings() {
  // Both variables must be set before GetScreenMode, because that call is the first use and fixes
  // the mode for the rest of the process.
  setenv("DUOPANEL_SCREEN", "800x600x16", 1);
  setenv("DUOPANEL_SCREEN_MM", "320x240", 1);
  const ScreenMode expected{800, 600, 16, 320, 240};
  return win32::GetScreenMode() == expected && win32::GetScreenBuffer()->format == win32::PixelFormat::Rgb565();
}

bool FallsBackOnABadSetting() {
  setenv("DUOPANEL_SCREEN", "huge", 1);
  // Cleared so that a value inherited from the caller's environment cannot change the millimetres,
  // which must equal the default here.
  unsetenv("DUOPANEL_SCREEN_MM");
  return win32::GetScreenMode() == ScreenMode{};
}

// The variable is set to a different, valid mode on purpose: the test passes only if the host's
// mode wins over it.
bool TakesTheHostsMode() {
  setenv("DUOPANEL_SCREEN", "800x600x16", 1);
  const ScreenMode host{1920, 1080, 24, 510, 290};
  return win32::ConfigureScreen(host) && win32::GetScreenMode() == host;
}

// The helper's result travels as the exit code, because a failed expectation inside the child
// process would not be counted in the parent.
TEST(ScreenFromEnvironment, SettingsAreReadOnFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(ReadsTheSettings() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(ScreenFromEnvironment, ABadSettingIsReportedAndTheDefaultUsed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The last argument is a pattern matched against the child's stderr, so the test also checks
  // that the message is really printed and not merely collected.
  EXPECT_EXIT(std::exit(FallsBackOnABadSetting() ? 0 : 1), ::testing::ExitedWithCode(0),
              "DUOPANEL_SCREEN=\"huge\" is not WIDTHxHEIGHTxBITS");
}

TEST(ScreenFromEnvironment, TheHostConfiguresTheScreenBeforeFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(TakesTheHostsMode() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The screen is shared by the whole process. Putting the default mode back after each test keeps a
// later one from inheriting an odd size or depth.
class ScreenFixture : public ::testing::Test {
 protected:
  void TearDown() override { win32::ResetScreen(ScreenMode{}); }
};

TEST_F(ScreenFixture, ResetGivesABufferOfTheMode) {
  ASSERT_TRUE(win32::ResetScreen(ScreenMode{320, 200, 16, 160, 100}));
  const auto buffer = win32::GetScreenBuffer();
  EXPECT_EQ(buffer->width, 320);
  EXPECT_EQ(buffer->height, 200);
  EXPECT_EQ(buffer->format, win32::PixelFormat::Rgb565());
  // 12 is not an accepted depth. A refused reset must leave the current mode in force, which the
  // 16 on the next line confirms.
  EXPECT_FALSE(win32::ResetScreen(ScreenMode{320, 200, 12, 160, 100}));
  EXPECT_EQ(win32::GetScreenMode().bitsPerPixel, 16);
  EXPECT_FALSE(win32::ConfigureScreen(ScreenMode{640, 480, 32, 1, 1}));  // already in use
}

TEST_F(ScreenFixture, DeviceCapsOfScreenAndMemoryDcs) {
  ASSERT_TRUE(win32::ResetScreen(ScreenMode{1024, 768, 32, 320, 240}));
  HDC screen = win32::CreateScreenDC();
  HDC memory = CreateCompatibleDC(nullptr);
  // The memory DC was made from no reference DC, yet it must report the screen's figures.
  // BITSPIXEL is therefore 32 for it too, although the bitmap in it is monochrome.
  for (HDC dc : {screen, memory}) {
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 768);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 320);
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 240);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    // The logical resolution does not follow from the physical size: 1024 pixels over 320 mm would
    // be about 81 per inch, not 96.
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 0);
    // -1 is the answer for devices with more than 8 bits per pixel; the 8-bit test below expects a
    // real count.
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
    const int caps = GetDeviceCaps(dc, RASTERCAPS);
    EXPECT_TRUE(caps & RC_BITBLT);
    EXPECT_TRUE(caps & RC_STRETCHBLT);
    EXPECT_FALSE(caps & RC_PALETTE);
  }
  // The eye distance of the stereo control: 65 mm in pixels.
  EXPECT_EQ(65 * GetDeviceCaps(screen, HORZRES) / GetDeviceCaps(screen, HORZSIZE), 208);
  DeleteDC(memory);
  DeleteDC(screen);
}

TEST_F(ScreenFixture, EightBitScreenIsAPaletteDevice) {
  ASSERT_TRUE(win32::ResetScreen(ScreenMode{64, 48, 8, 400, 300}));
  HDC screen = win32::CreateScreenDC();
  EXPECT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
  EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 256);
  // NUMCOLORS counts the 20 reserved system colours, not the 256 palette slots. They sit ten at
  // each end, so the last group is entries 246-255 and includes 249.
  EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), 20);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
  PALETTEENTRY entries[256];
  ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, entries), 256u);
  EXPECT_EQ(entries[0].peRed, 0);
  EXPECT_EQ(entries[255].peRed, 255);
  EXPECT_EQ(entries[255].peBlue, 255);
  EXPECT_EQ(entries[249].peRed, 255);  // pure red among the last ten
  EXPECT_EQ(entries[249].peGreen, 0);
  // Drawing maps colours to the nearest system palette entry.
  SetPixel(screen, 3, 3, RGB(250, 5, 5));
  // At 8 bits a pixel is one byte holding a palette index, so index 3 of the row is the pixel at x
  // = 3. RGB(250, 5, 5) is only 5 away from pure red in each channel, which gives entry 249.
  EXPECT_EQ(win32::GetScreenBuffer()->Row(3)[3], 249);
  DeleteDC(screen);
}

TEST_F(ScreenFixture, CompatibleBitmapsTakeTheScreensFormat) {
  ASSERT_TRUE(win32::ResetScreen(ScreenMode{64, 48, 16, 400, 300}));
  HDC screen = win32::CreateScreenDC();
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  EXPECT_EQ(win32::GetBitmapBuffer(bitmap)->format, win32::PixelFormat::Rgb565());
  // A fresh memory DC holds a monochrome bitmap, so its compatible bitmaps are
  // monochrome too.
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP mono = CreateCompatibleBitmap(memory, 8, 8);
  BITMAP bm{};
  // GetObjectA reads the depth back from the bitmap itself, so the check does not depend on what
  // the DC reports.
  GetObjectA(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(bitmap), static_cast<HGDIOBJ>(mono)}) DeleteObject(o);
  DeleteDC(memory);
  DeleteDC(screen);
}

}  // namespace
