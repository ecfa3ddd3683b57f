// The demo's real window on a virtual X display, driven the way a person
// drives it: xdotool clicks "Stereo" and picks modes from the video mode
// chooser, and screenshots show what the control composes.
//
// The pair is plain: the left eye all red, the right eye all blue, so each
// mode's look is plain too. Every check polls screenshots until the screen
// shows what it should, within a bound that only keeps a broken build from
// hanging; nothing is timed.
#include "pairdemo_run.h"
#include "scratch_dir.h"
#include "x_session.h"

#include <photos/jpeg_codec.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace demo_test {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kMagenta = 0xFF00FF;
constexpr std::uint32_t kLime = 0x00FF00, kFuchsia = 0xFF00FF;
constexpr auto kPatience = std::chrono::seconds(20);

// Places on the form, relative to its client area (the layout's own).
struct FormRect {
  int x, y, width, height;
};
constexpr int kControlX = 15, kControlY = 15;
constexpr int kPanel1X = 747;
constexpr int kComponentBoxX = kPanel1X + 1, kComponentBoxY = 1;
constexpr FormRect kStereoButton{kComponentBoxX + 80, kComponentBoxY + 56, 65, 25};
constexpr FormRect kVideoModeChooser{kPanel1X + 8, 288, 77, 21};
constexpr FormRect kBlueRedGrid{kPanel1X + 24, 140, 128, 124};
constexpr FormRect kFrequencyLabel{kComponentBoxX + 8, kComponentBoxY + 488, 160, 13};
// A place on the form without a tooltip or a handler: the frequency label.
constexpr FormRect kQuietPlace{kComponentBoxX + 100, kComponentBoxY + 494, 1, 1};
// Just above the mode chooser: its list covers this while it is open on any
// item but the first (the list opens with the current item over the chooser).
constexpr FormRect kAboveChooser{kPanel1X + 10, 267, 60, 18};

// Items of the mode chooser, in the engine's order.
enum ModeItem { kDefault, kInterlaced, kBlueRed, kOverUnder, kLeftRight, kPageFlipping };

// Parts of the control's area, clear of the corners where the stereo
// cursor rests at the control's origin (and, in the split modes, at the
// origin of the second half).
constexpr FormRect kMiddle{100, 200, 500, 200};
constexpr FormRect kTopHalf{100, 100, 500, 200};
constexpr FormRect kBottomHalf{100, 450, 500, 200};
constexpr FormRect kLeftHalf{50, 200, 250, 400};
constexpr FormRect kRightHalf{420, 200, 250, 400};

class DemoWindow : public ::testing::Test {
 protected:
  // What the window is started with: the pair it finds in its folder.
  virtual void WritePair() {
    WriteBmp(folder_ / "left.bmp", 800, 800, [](int, int) { return kRed; });
    WriteBmp(folder_ / "right.bmp", 800, 800, [](int, int) { return kBlue; });
  }
  virtual std::vector<std::string> Arguments() { return {}; }
  // How its first view looks once the first activation has run.
  virtual bool ShowsFirstView(const Image& screen) { return All(screen, kMiddle, kRed); }

  void SetUp() override {
    folder_ = duopanel::test::ScratchDir();
    std::string problem;
    x_ = XSession::Start(folder_, &problem);
    if (!x_) GTEST_SKIP() << problem;
    WritePair();
    std::vector<std::string> argv{PairdemoProgram()};
    for (const std::string& argument : Arguments()) argv.push_back(argument);
    // In a sanitizer build, leaks of the font library FLTK draws with are
    // not the demo's.
    const std::map<std::string, std::string> environment{
        {"DISPLAY", x_->Display()},
        {"LSAN_OPTIONS", std::string("suppressions=") + DUOPANEL_DEMO_LSAN_SUPPRESSIONS}};
    demo_ = std::make_unique<ChildProcess>(argv, PairdemoEnvironment(folder_, environment), folder_,
                                           folder_ / "pairdemo.stderr");
    ASSERT_TRUE(demo_->Started());
    ASSERT_TRUE(FindWindow()) << ReadTextFile(folder_ / "pairdemo.stderr");
    // The first activation has run once the mono view of the left eye shows.
    ExpectScreen("the first view", [this](const Image& s) { return ShowsFirstView(s); });
  }

  void TearDown() override {
    if (demo_) {
      EXPECT_TRUE(demo_->Running()) << "pairdemo ended early: " << ReadTextFile(folder_ / "pairdemo.stderr");
      // Asked to end, the demo closes its window and ends as after a close.
      EXPECT_EQ(demo_->Stop(), 0) << ReadTextFile(folder_ / "pairdemo.stderr");
    }
  }

  bool FindWindow() {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
      if (!demo_->Running()) return false;
      if (const auto found = x_->Run({"xdotool", "search", "--name", "^Stereo Component Demo$"})) {
        std::istringstream ids(*found);
        std::string window;
        if (ids >> window) {
          const auto geometry = x_->Run({"xdotool", "getwindowgeometry", "--shell", window});
          if (geometry && ReadGeometry(*geometry)) return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  bool ReadGeometry(const std::string& shell) {
    std::istringstream lines(shell);
    bool haveX = false, haveY = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("X=")) haveX = (formX_ = std::stoi(line.substr(2)), true);
      if (line.starts_with("Y=")) haveY = (formY_ = std::stoi(line.substr(2)), true);
    }
    return haveX && haveY;
  }

  void Click(const FormRect& place) {
    ASSERT_TRUE(x_->Run({"xdotool", "mousemove", std::to_string(formX_ + place.x + place.width / 2),
                         std::to_string(formY_ + place.y + place.height / 2), "click", "1"}));
  }

  void PressStereo() { Click(kStereoButton); }

  // Opens the mode chooser, waits for its list and walks to `to` with the
  // arrow keys, as a person using the keyboard in the list would; then
  // waits for the list to close.
  void ChooseMode(ModeItem to) {
    ASSERT_NE(mode_, kDefault) << "the list would open below the chooser";
    PickFromList(kVideoModeChooser, kAboveChooser, to - mode_);
    mode_ = to;
  }

  // Opens `chooser`, waits until its list covers `covered`, moves `steps`
  // items down (up when negative) and waits for the list to close.
  void PickFromList(const FormRect& chooser, const FormRect& covered, int steps) {
    const auto before = x_->Screenshot();
    ASSERT_TRUE(before);
    Click(chooser);
    ExpectScreen("the chooser's list", [&](const Image& s) { return !Same(s, *before, covered); });
    std::vector<std::string> keys{"xdotool", "key"};
    for (int step = 0; step < steps; ++step) keys.push_back("Down");
    for (int step = 0; step > steps; --step) keys.push_back("Up");
    keys.push_back("Return");
    ASSERT_TRUE(x_->Run(keys));
    // Off the chooser, so that its tooltip (which a slow run may reach) goes.
    ASSERT_TRUE(x_->Run({"xdotool", "mousemove", std::to_string(formX_ + kQuietPlace.x),
                         std::to_string(formY_ + kQuietPlace.y)}));
    ExpectScreen("the chooser's list closed", [&](const Image& s) { return Same(s, *before, covered); });
  }

  // Polls screenshots until `shows` holds; fails naming `what` when it
  // never does, and keeps the last screenshot for a look.
  void ExpectScreen(const std::string& what, const std::function<bool(const Image&)>& shows) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    std::optional<Image> last;
    while (std::chrono::steady_clock::now() < until) {
      last = x_->Screenshot();
      if (last && shows(*last)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (last) KeepScreenshot(*last, what);
    ADD_FAILURE() << "the screen never showed " << what;
  }

  void KeepScreenshot(const Image& image, const std::string& what) {
    std::string name = what;
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    WriteBmp(folder_ / ("failed-" + name + ".bmp"), image.width, image.height,
             [&](int x, int y) { return image.At(x, y); });
  }

  // ---- Looking at the screen ---------------------------------------------------------
  // Rectangles of the control's area are relative to the control; others to the form.

  std::uint32_t ControlPixel(const Image& screen, int x, int y) const {
    return screen.At(formX_ + kControlX + x, formY_ + kControlY + y);
  }

  bool All(const Image& screen, const FormRect& area, std::uint32_t color) const {
    return Every(screen, area, [color](int, int, std::uint32_t pixel) { return pixel == color; });
  }

  // Every pixel within `tolerance` of `color` in each channel.
  bool Near(const Image& screen, const FormRect& area, std::uint32_t color, int tolerance) const {
    return Every(screen, area, [=](int, int, std::uint32_t pixel) {
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>(pixel >> shift & 0xFF) - static_cast<int>(color >> shift & 0xFF)) > tolerance)
          return false;
      return true;
    });
  }

  bool Every(const Image& screen, const FormRect& area,
             const std::function<bool(int x, int y, std::uint32_t pixel)>& holds) const {
    for (int y = area.y; y < area.y + area.height; ++y)
      for (int x = area.x; x < area.x + area.width; ++x)
        if (!holds(x, y, ControlPixel(screen, x, y))) return false;
    return true;
  }

  bool FormShows(const Image& screen, const FormRect& area, std::uint32_t color) const {
    for (int y = area.y; y < area.y + area.height; ++y)
      for (int x = area.x; x < area.x + area.width; ++x)
        if (screen.At(formX_ + x, formY_ + y) == color) return true;
    return false;
  }

  bool Same(const Image& a, const Image& b, const FormRect& area) const {
    for (int y = area.y; y < area.y + area.height; ++y)
      for (int x = area.x; x < area.x + area.width; ++x)
        if (a.At(formX_ + x, formY_ + y) != b.At(formX_ + x, formY_ + y)) return false;
    return true;
  }

  // A screenshot whose frequency label shows the form's reading without a
  // rate (see the page flipping test).
  Image LabelAtRest() {
    const auto first = x_->Screenshot();
    EXPECT_TRUE(first);
    if (!first) return Image{};
    const auto quiet = std::chrono::milliseconds(2500);
    const auto since = std::chrono::steady_clock::now();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (std::chrono::steady_clock::now() - since > quiet) return *first;
      const auto now = x_->Screenshot();
      if (now && !Same(*now, *first, kFrequencyLabel)) return *now;
    }
  }

  bool GridShown(const Image& screen) const {
    return FormShows(screen, kBlueRedGrid, kLime) && FormShows(screen, kBlueRedGrid, kFuchsia);
  }
  bool GridHidden(const Image& screen) const {
    return !FormShows(screen, kBlueRedGrid, kLime) && !FormShows(screen, kBlueRedGrid, kFuchsia);
  }

  std::filesystem::path folder_;
  std::unique_ptr<XSession> x_;
  std::unique_ptr<ChildProcess> demo_;
  int formX_ = 0, formY_ = 0;
  ModeItem mode_ = kPageFlipping;  // the chooser starts on "Page Flipping"
};

TEST_F(DemoWindow, InterlacedPutsTheEyesOnAlternateRowsAndOverUnderOnTheHalves) {
  ChooseMode(kInterlaced);
  PressStereo();
  ExpectScreen("interlaced rows", [this](const Image& s) {
    return Every(s, kMiddle, [](int, int y, std::uint32_t pixel) { return pixel == (y % 2 == 0 ? kRed : kBlue); });
  });

  // Choosing another mode while stereo is on switches it off first.
  ChooseMode(kOverUnder);
  ExpectScreen("the mono view after the mode change", [this](const Image& s) { return All(s, kMiddle, kRed); });
  PressStereo();
  ExpectScreen("left over right", [this](const Image& s) {
    return All(s, kTopHalf, kRed) && All(s, kBottomHalf, kBlue);
  });
}

TEST_F(DemoWindow, BlueRedShowsItsColourGridAndTheAnaglyphAndOtherModesHideTheGrid) {
  ExpectScreen("no blue/red grid in page flipping", [this](const Image& s) { return GridHidden(s); });
  ChooseMode(kBlueRed);
  ExpectScreen("the blue/red grid", [this](const Image& s) { return GridShown(s); });
  PressStereo();
  // Red AND red merged with blue AND aqua.
  ExpectScreen("the anaglyph's magenta", [this](const Image& s) { return All(s, kMiddle, kMagenta); });

  ChooseMode(kLeftRight);
  ExpectScreen("the grid hidden and stereo off", [this](const Image& s) {
    return GridHidden(s) && All(s, kMiddle, kRed);
  });
  PressStereo();
  ExpectScreen("left and right side by side", [this](const Image& s) {
    return All(s, kLeftHalf, kRed) && All(s, kRightHalf, kBlue);
  });
}

TEST_F(DemoWindow, PageFlippingAlternatesTheEyesAndTheFrequencyLabelReadsALiveRate) {
  // The label reads "Frequency = " until the form's timer first ticks, then
  // "Frequency = 0" while stereo is off: its look once it has changed, or
  // once it has stayed through two ticks, is the look of no rate.
  const Image stopped = LabelAtRest();

  PressStereo();  // the form starts in "Page Flipping"
  bool sawLeft = false, sawRight = false;
  ExpectScreen("both eyes in turn", [&](const Image& s) {
    sawLeft = sawLeft || All(s, kMiddle, kRed);
    sawRight = sawRight || All(s, kMiddle, kBlue);
    return sawLeft && sawRight;
  });
  // Activation sets the rate to 0; any other reading is a measured one.
  ExpectScreen("a measured flip rate", [&](const Image& s) { return !Same(s, stopped, kFrequencyLabel); });
}


// ---- Photographs ---------------------------------------------------------------------------

// A JPEG pair twice the control's size given on the command line: each eye
// has two halves of plain colour, so that the fitted view shows both halves
// where a 1:1 view would show only the first.
class PhotoWindow : public DemoWindow {
 protected:
  static constexpr int kPhotoWidth = 2 * 717, kPhotoHeight = 2 * 718;
  static constexpr std::uint32_t kGreen = 0x00FF00, kYellow = 0xFFFF00;
  static constexpr FormRect kComposition{kComponentBoxX + 52, kComponentBoxY + 588, 121, 21};
  // Below the composition chooser: its list covers this while it is open.
  static constexpr FormRect kBelowComposition{kComponentBoxX + 55, kComponentBoxY + 614, 100, 18};
  static constexpr int kJpegTolerance = 8;

  static void WriteHalvesJpeg(const std::filesystem::path& path, std::uint32_t first, std::uint32_t second) {
    photos::Picture picture = photos::Picture::OfSize(kPhotoWidth, kPhotoHeight);
    for (int y = 0; y < kPhotoHeight; ++y)
      for (int x = 0; x < kPhotoWidth; ++x) picture.At(x, y) = x < kPhotoWidth / 2 ? first : second;
    const std::vector<std::uint8_t> bytes = photos::EncodeJpeg(picture, 95);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  void WritePair() override {
    WriteHalvesJpeg(folder_ / "photo-left.jpg", kRed, kGreen);
    WriteHalvesJpeg(folder_ / "photo-right.jpg", kBlue, kYellow);
  }
  std::vector<std::string> Arguments() override { return {"photo-left.jpg", "photo-right.jpg"}; }
  bool ShowsFirstView(const Image& s) override {
    return Near(s, kLeftHalf, kRed, kJpegTolerance) && Near(s, kRightHalf, kGreen, kJpegTolerance);
  }
};

TEST_F(PhotoWindow, AJpegPairShowsFittedAndTheChooserSwitchesToDuboisRedCyan) {
  // The first view (SetUp) is the mono view of the fitted left photo.
  PickFromList(kComposition, kBelowComposition, 1);  // "none" to "dubois-red-cyan"
  PressStereo();
  // Dubois red/cyan of red over blue and of green over yellow, clamped.
  ExpectScreen("the Dubois red/cyan anaglyph", [this](const Image& s) {
    return Near(s, kLeftHalf, 0x6E00FF, kJpegTolerance) && Near(s, kRightHalf, 0x68FF00, kJpegTolerance);
  });
}

// Without its pair the form's start-up shows a message box ("Cannot open
// file ..."). A signal then ends the program, as it does at any other point:
// the box goes and the form's window never opens.
TEST(DemoStartUp, ASignalWhileTheStartUpMessageBoxIsOpenEndsTheProgram) {
  const std::filesystem::path folder = duopanel::test::ScratchDir();
  std::string problem;
  const auto x = XSession::Start(folder, &problem);
  if (!x) GTEST_SKIP() << problem;
  const std::map<std::string, std::string> environment{
      {"DISPLAY", x->Display()},
      {"LSAN_OPTIONS", std::string("suppressions=") + DUOPANEL_DEMO_LSAN_SUPPRESSIONS}};
  ChildProcess demo({PairdemoProgram()}, PairdemoEnvironment(folder, environment), folder,
                    folder / "pairdemo.stderr");
  ASSERT_TRUE(demo.Started());

  // The application's error box carries the application's title.
  bool boxOpen = false;
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (!boxOpen && demo.Running() && std::chrono::steady_clock::now() < until) {
    const auto found = x->Run({"xdotool", "search", "--name", "^duopanel$"});
    boxOpen = found && !found->empty();
    if (!boxOpen) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(boxOpen) << ReadTextFile(folder / "pairdemo.stderr");

  kill(demo.Pid(), SIGTERM);
  EXPECT_EQ(demo.Wait(std::chrono::seconds(10)), 0) << "the program ran on: " << ReadTextFile(folder / "pairdemo.stderr");
  const auto window = x->Run({"xdotool", "search", "--name", "^Stereo Component Demo$"});
  EXPECT_TRUE(!window || window->empty()) << "the form's window opened";
}

}  // namespace
}  // namespace demo_test
