// pairdemo --snapshot, run as the real program: what it writes for each
// stereo mode, checked pixel by pixel against how each mode composes the
// eye images, and how it refuses bad options and files.
#include "pairdemo_run.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace demo_test {
namespace {

// The control is 200 x 150 on a 640 x 480 desktop 400 mm wide, so 65 mm of
// eye distance are 104 pixels and 10 mm are 16.
constexpr int kWidth = 200, kHeight = 150;
// The pair is larger than the 200 x 150 control, so offsets and shifted sources still find image
// pixels: the case that moves the left eye by -5 rows reads up to row 154, well inside 240.
constexpr int kImageWidth = 320, kImageHeight = 240;
const std::vector<std::string> kDesk{"--size", "200x150", "--screen", "640x480x32"};

// Every pixel of the fixtures tells where it came from: red and green are
// the low bytes of x and y, blue holds their high bits and, in its top bit,
// the eye (set for the right one).
std::uint32_t EyePixel(bool right, int x, int y) {
  // Blue is built from bit 7 for the eye, bits 3 to 5 for x / 256 and bits 0 to 2 for y / 256, so
  // positions stay distinct up to 2047. For R(300, 10), 300 is 0x12C: its high part 1 gives 0x80 |
  // 0x08 = 0x88, and the whole pixel is 0x2C0A88.
  const std::uint32_t blue = (right ? 0x80u : 0u) | ((static_cast<std::uint32_t>(x) >> 8) & 7u) << 3 |
                             ((static_cast<std::uint32_t>(y) >> 8) & 7u);
  return (static_cast<std::uint32_t>(x) & 0xFF) << 16 | (static_cast<std::uint32_t>(y) & 0xFF) << 8 | blue;
}
// L and R serve twice: WriteBmp draws the fixture files from them and the expectations are written
// in terms of them, so a wrong pixel's value shows which eye and position it came from.
std::uint32_t L(int x, int y) { return EyePixel(false, x, y); }
std::uint32_t R(int x, int y) { return EyePixel(true, x, y); }

// The form's colours after its first activation, as the screen shows them.
constexpr std::uint32_t kNavy = 0x000080;     // the control's background
// No fixture pixel has this value: green 0xFF would need a row whose low byte is 255, and the
// images end at row 239. The cursor tests can therefore take yellow as a sign of the cursor.
constexpr std::uint32_t kYellow = 0xFFFF00;   // the stereo cursor
// This mask and the next share no bit and together cover all 24, so the two filtered eyes can be
// merged with a plain OR.
constexpr std::uint32_t kRedShare = 0xFF0000;   // the left eye's anaglyph colour
constexpr std::uint32_t kAquaShare = 0x00FFFF;  // the right eye's

// Keeps the stereo cursor, which the engine draws at its last mouse point,
// off the control, so that only the composition shows.
const std::vector<std::string> kCursorAway{"--cursor", "-5000,-5000"};

using Expectation = std::function<std::uint32_t(int x, int y)>;

// Base of the tests here: SetUp lays out a pair in a folder, Take turns options into a picture,
// and FirstDifference compares that picture with a per-pixel rule. The parameterised fixtures
// below inherit it, so they start with the same pair.
class Snapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = duopanel::test::ScratchDir();
    // Take adds no --left or --right, so unless a test names its own files the program has to find
    // the pair under these two names in the folder it runs in.
    WriteBmp(folder_ / "left.bmp", kImageWidth, kImageHeight, L);
    WriteBmp(folder_ / "right.bmp", kImageWidth, kImageHeight, R);
  }

  // Runs a snapshot of the test desk with `options` and reads it back.
  Image Take(std::vector<std::string> options, bool cursorAway = true) {
    // Repeated calls in one test write the same out.png; that works because each call reads the
    // picture into memory before it returns.
    std::vector<std::string> arguments{"--snapshot", "out.png"};
    arguments.insert(arguments.end(), kDesk.begin(), kDesk.end());
    // Tests that give their own --cursor pass false, so the option does not appear twice on the
    // command line.
    if (cursorAway) arguments.insert(arguments.end(), kCursorAway.begin(), kCursorAway.end());
    arguments.insert(arguments.end(), options.begin(), options.end());
    const RunResult run = RunPairdemo(arguments, folder_);
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns an Image.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const auto image = ReadPng(folder_ / "out.png");
    EXPECT_TRUE(image.has_value());
    // After a failed read the failure is already recorded; the default Image spares the caller
    // from dereferencing an empty optional.
    return image.value_or(Image{});
  }

  // The first pixel that differs from `expected`, described; empty when none.
  static std::string FirstDifference(const Image& image, const Expectation& expected) {
    // The size is checked first, so the loops stay within 200 x 150 and a wrong size is reported
    // as such, not as a wrong pixel.
    if (image.width != kWidth || image.height != kHeight)
      return "the picture is " + std::to_string(image.width) + "x" + std::to_string(image.height);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (image.At(x, y) != expected(x, y)) {
          char text[128];
          std::snprintf(text, sizeof text, "at (%d, %d): 0x%06X where 0x%06X was expected", x, y, image.At(x, y),
                        expected(x, y));
          // The return type is std::string, so the characters are copied out before the local
          // buffer goes away.
          return text;
        }
    // Callers compare the result with "", so on a mismatch the test log prints the description
    // itself.
    return {};
  }

  std::filesystem::path folder_;
};

// ---- Each mode against its composition rule ---------------------------------------------

struct ModeCase {
  // Also becomes part of the GoogleTest test name, so it must be unique within the table and hold
  // only letters and digits.
  const char* name;
  std::vector<std::string> options;
  Expectation expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModeCase. Without it, failures would show the struct as raw bytes.
void PrintTo(const ModeCase& mode, std::ostream* out) { *out << mode.name; }

class EachMode : public Snapshot, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(EachMode, ComposesTheEyeImagesAsTheModeDoes) {
  const Image image = Take(GetParam().options);
  EXPECT_EQ(FirstDifference(image, GetParam().expected), "");
}

const ModeCase kModeCases[] = {
    // The form starts in "Page Flipping" with stereo off: the mono view of the left image.
    {"StartsOnTheMonoViewOfTheLeftImage", {}, [](int x, int y) { return L(x, y); }},
    {"MonoPageOneShowsTheRightImage", {"--mono-page", "1"}, [](int x, int y) { return R(x, y); }},
    // A mode other than 0 switches stereo on unless --inactive keeps it off.
    {"MonoViewOfInterlacedPreviewsItsDoubledHeight",
     {"--mode", "1", "--inactive"},
     [](int x, int y) { return L(x, y / 2); }},
    {"DefaultModeWithStereoOnShowsTheLeftImage", {"--mode", "0", "--active"}, [](int x, int y) { return L(x, y); }},
    {"InterlacedPutsLeftRowsOnEvenAndRightRowsOnOddLines",
     {"--mode", "1", "--active"},
     [](int x, int y) { return y % 2 == 0 ? L(x, y / 2) : R(x, y / 2); }},
    {"InterlacedKeepingTheHeightTakesEverySecondRow",
     {"--mode", "1", "--active", "--save-size-y", "1"},
     [](int x, int y) { return y % 2 == 0 ? L(x, y) : R(x, y - 1); }},
    {"InterlacedReversedSwapsTheEyes",
     {"--mode", "1", "--active", "--reversed"},
     [](int x, int y) { return y % 2 == 0 ? R(x, y / 2) : L(x, y / 2); }},
    {"OverUnderPutsLeftOnTopAndRightBelow",
     {"--mode", "2", "--active"},
     [](int x, int y) { return y < kHeight / 2 ? L(x, y) : R(x, y - kHeight / 2); }},
    {"OverUnderWithoutSavingTheWidthStretchesItTwice",
     {"--mode", "2", "--active", "--save-size-x", "0"},
     [](int x, int y) { return y < kHeight / 2 ? L(x / 2, y) : R(x / 2, y - kHeight / 2); }},
    {"LeftRightPutsTheEyesSideBySideWithAColumnBetween",
     {"--mode", "5", "--active"},
     [](int x, int y) {
       if (x < kWidth / 2) return L(x, y);
       // Column 100 belongs to neither eye. The left has columns 0 to 99, and the right has the 99
       // columns from 101 to 199, which start again at source column 0.
       if (x == kWidth / 2) return kNavy;
       return R(x - kWidth / 2 - 1, y);  // 100 is not more than 104 eye pixels: no shift
     }},
    {"LeftRightShiftsTheRightSourceByHalfTheWidthLessTheEyeDistance",
     {"--mode", "5", "--active", "--eyes-dx", "10"},
     [](int x, int y) {
       if (x < kWidth / 2) return L(x, y);
       if (x == kWidth / 2) return kNavy;
       // Here 10 mm are 16 pixels, fewer than the half width of 100, so the right source starts
       // 100 - 16 = 84 columns in: x = 101 shows R(84, y) and x = 199 shows R(182, y).
       return R(x - kWidth / 2 - 1 + (kWidth / 2 - 16), y);
     }},
    {"BlueRedFiltersEachEyeByItsColourAndMergesThem",
     {"--mode", "4", "--active"},
     [](int x, int y) { return (L(x, y) & kRedShare) | (R(x, y) & kAquaShare); }},
    {"BlueRedTakesTheGivenEyeColours",
     {"--mode", "4", "--active", "--color-left", "0x00FF00", "--color-right", "0xFF0000"},
     [](int x, int y) { return (L(x, y) & 0x00FF00) | (R(x, y) & 0x0000FF); }},
    {"PageFlippingShowsTheLeftEyeAfterItsCycle",
     {"--mode", "3", "--active", "--mono-page", "1"},
     [](int x, int y) { return L(x, y); }},
    {"OffsetsMoveTheEyeAndUncoverTheControlColour",
     {"--left-dx", "10", "--left-dy", "-5", "--color", "0x00FF00"},
     [](int x, int y) { return x < 10 ? 0x00FF00u : L(x - 10, y + 5); }},
    {"RightOffsetsMoveTheRightRowsOnly",
     {"--mode", "1", "--active", "--right-dx", "-3", "--right-dy", "4"},
     [](int x, int y) {
       if (y % 2 == 0) return L(x, y / 2);
       // The right target starts at line 4, which the doubling makes 8:
       // its rows start on the odd line below that.
       return y < 9 ? kNavy : R(x + 3, (y - 9) / 2);
     }},
};

INSTANTIATE_TEST_SUITE_P(Modes, EachMode, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The picture and its file ----------------------------------------------------------------

TEST_F(Snapshot, WritesTheFormsControlSizeWhenNoSizeIsGiven) {
  // This test bypasses Take because kDesk sets a size. It also needs the larger screen: a control
  // 718 high would not fit a desktop of 480 lines.
  const RunResult run = RunPairdemo({"--snapshot", "out.png", "--screen", "1024x768x32"}, folder_);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto image = ReadPng(folder_ / "out.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 717);
  EXPECT_EQ(image->height, 718);
}

TEST_F(Snapshot, ABmpFileHoldsTheSamePixelsAsAPng) {
  std::vector<std::string> common = kDesk;
  common.insert(common.end(), kCursorAway.begin(), kCursorAway.end());
  common.insert(common.end(), {"--mode", "4", "--active"});
  // The two runs also cover both ways to attach a value, as a separate argument and after an
  // equals sign, and an extension in capitals.
  std::vector<std::string> png{"--snapshot", "out.png"}, bmp{"--snapshot=out.BMP"};
  png.insert(png.end(), common.begin(), common.end());
  bmp.insert(bmp.end(), common.begin(), common.end());
  ASSERT_EQ(RunPairdemo(png, folder_).exitCode, 0);
  ASSERT_EQ(RunPairdemo(bmp, folder_).exitCode, 0);
  const auto fromPng = ReadPng(folder_ / "out.png");
  const auto fromBmp = ReadBmp(folder_ / "out.BMP");
  // Both optionals must hold a picture before the lines below dereference them, hence ASSERT.
  ASSERT_TRUE(fromPng && fromBmp);
  EXPECT_EQ(fromBmp->width, fromPng->width);
  EXPECT_EQ(fromBmp->pixels, fromPng->pixels);
}

TEST_F(Snapshot, ReadsThePairNamedOnTheCommandLine) {
  // The contents are swapped against the default pair: the file given as left holds right-eye
  // pixels. If the options were ignored, left.bmp would appear on top and the comparison would
  // fail.
  WriteBmp(folder_ / "a.bmp", kImageWidth, kImageHeight, R);
  WriteBmp(folder_ / "b.bmp", kImageWidth, kImageHeight, L);
  const Image image = Take({"--left", "a.bmp", "--right=b.bmp", "--mode", "2", "--active"});
  EXPECT_EQ(FirstDifference(image, [](int x, int y) { return y < kHeight / 2 ? R(x, y) : L(x, y - kHeight / 2); }),
            "");
}

// ---- The stereo cursor -------------------------------------------------------------------------

// The yellow pixels of `image` lie within `box` (left, top, right, bottom);
// false, naming one, when one lies outside. Also counts those inside.
bool YellowOnlyWithin(const Image& image, std::vector<std::array<int, 4>> boxes, int* inside,
                      const std::function<bool(int x, int y)>& lineAllowed = {}) {
  *inside = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) != kYellow) continue;
      // Boxes are half open: left and top belong to the box, right and bottom do not. {58, 38, 92,
      // 72} covers columns 58 to 91 and rows 38 to 71.
      const bool inBox = std::any_of(boxes.begin(), boxes.end(), [&](const auto& b) {
        return x >= b[0] && x < b[2] && y >= b[1] && y < b[3];
      });
      // An empty lineAllowed converts to false, so callers that leave it out get the box check
      // alone.
      if (!inBox || (lineAllowed && !lineAllowed(x, y))) {
        ADD_FAILURE() << "a cursor pixel at (" << x << ", " << y << ")";
        return false;
      }
      ++*inside;
    }
  // A picture without any yellow also ends here with true and a count of 0, which is why callers
  // check for a minimum number of cursor pixels as well.
  return true;
}

TEST_F(Snapshot, WithStereoOffTheCursorIsDrawnOnceAtThePoint) {
  const Image image = Take({"--cursor", "100,80"}, false);
  int inside = 0;
  // The box leaves 2 pixels before the point and 32 after it, so the cursor may reach slightly
  // above and left of the point but lies mainly below and right of it.
  EXPECT_TRUE(YellowOnlyWithin(image, {{100 - 2, 80 - 2, 100 + 32, 80 + 32}}, &inside));
  EXPECT_GT(inside, 10);
}

TEST_F(Snapshot, WithStereoOnTheRightEyesCursorLiesTheDepthOffsetAway) {
  // Despite its name, `left` is the whole picture, with the cursors of both eyes in it.
  const Image left = Take({"--mode", "0", "--active", "--cursor", "60,40", "--mouse-dx", "80", "--mouse-dy", "0"},
                          false);
  int inside = 0;
  // Two separate cursors: 80 pixels apart, each within its own box.
  EXPECT_TRUE(YellowOnlyWithin(left, {{58, 38, 92, 72}, {138, 38, 172, 72}}, &inside));
  int leftOnly = 0, rightOnly = 0;
  for (int y = 38; y < 72; ++y)
    for (int x = 58; x < 92; ++x) {
      leftOnly += left.At(x, y) == kYellow;
      // Adding 80 turns a place in the left box into the same place in the right one (58 becomes
      // 138), so both counts cover equal areas. Each comparison adds 0 or 1.
      rightOnly += left.At(x + 80, y) == kYellow;
    }
  EXPECT_GT(leftOnly, 10);
  // Equality alone would also hold with no cursor at all; the check before it rules that out.
  EXPECT_EQ(leftOnly, rightOnly);
}

TEST_F(Snapshot, InterlacedDrawsTheLeftCursorOnEvenAndTheRightOnOddLines) {
  const Image image =
      Take({"--mode", "1", "--active", "--cursor", "60,40", "--mouse-dx", "60", "--mouse-dy", "0"}, false);
  int inside = 0;
  // The lambda tells the cursors apart by x: the left box ends before 100 and the right one starts
  // at 119. A left cursor pixel on an odd line, or a right one on an even line, fails.
  EXPECT_TRUE(YellowOnlyWithin(image, {{58, 36, 92, 72}, {119, 36, 153, 74}}, &inside,
                               [](int x, int y) { return x < 100 ? y % 2 == 0 : y % 2 == 1; }));
  EXPECT_GT(inside, 10);
}

TEST_F(Snapshot, PageFlippingShowsTheLeftEyesCursorWithTheLeftImage) {
  const Image image = Take({"--mode", "3", "--active", "--cursor", "60,40", "--mouse-dx", "80"}, false);
  int inside = 0;
  // Only the left eye's box is given, so a right cursor drawn 80 pixels further on, around x =
  // 140, would fail the check.
  EXPECT_TRUE(YellowOnlyWithin(image, {{58, 38, 92, 72}}, &inside));
  EXPECT_GT(inside, 10);
}

TEST_F(Snapshot, BlueRedDrawsTheLeftCursorInTheLeftEyesColourOnly) {
  // The same picture without a cursor is the reference. The filtered cursor is no longer yellow,
  // so it has to be found by comparison, not by colour.
  const Image plain = Take({"--mode", "4", "--active"});
  const Image withCursor = Take({"--mode", "4", "--active", "--cursor", "60,40", "--mouse-dx", "80"}, false);
  int changed = 0;
  for (int y = 38; y < 72; ++y)
    for (int x = 58; x < 92; ++x) {
      if (withCursor.At(x, y) == plain.At(x, y)) continue;
      // At (60, 40) the plain anaglyph is 0x3C2880; under the cursor it becomes 0xFF2880. Red in
      // the scanned columns runs from 58 to 91, never 255, so a cursor pixel always counts as
      // changed.
      ++changed;
      // The cursor fills the red channel and leaves the right eye's share.
      EXPECT_EQ(withCursor.At(x, y) & 0xFF0000, 0xFF0000u) << x << "," << y;
      EXPECT_EQ(withCursor.At(x, y) & kAquaShare, plain.At(x, y) & kAquaShare) << x << "," << y;
    }
  // Without this the test would pass when no cursor was drawn, as the loop would then check
  // nothing.
  EXPECT_GT(changed, 10);
}

// ---- Refusals -----------------------------------------------------------------------------------

struct RefusalCase {
  const char* name;
  // The complete command line, handed over without Take's additions, so each case names its own
  // --snapshot and, where it needs them, its screen and size.
  std::vector<std::string> arguments;
  const char* message;  // a part of what stderr must say
  // In the table, 2 goes with a command line that is wrong in itself, and 1 with a valid one that
  // fails on its files or on the desktop's size.
  int exitCode;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class Refuses : public Snapshot, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refuses, WithAMessageAndWithoutAPicture) {
  // Each case gets all three bad inputs, a folder, a false bitmap and a FIFO, though only a few
  // name them.
  std::filesystem::create_directories(folder_ / "junk");
  {
    std::ofstream junk(folder_ / "junk.bmp", std::ios::binary);
    // The text starts with BM, the signature of a bitmap file, so the refusal has to come from
    // what follows the first two bytes. The enclosing block closes the stream, and so flushes it,
    // before the program runs.
    junk << "BM this is not a bitmap";
  }
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // does here. The program has to notice the file type instead of waiting on it.
  ASSERT_EQ(mkfifo((folder_ / "fifo.bmp").c_str(), 0600), 0);
  const RunResult run = RunPairdemo(GetParam().arguments, folder_);
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << run.errors;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    const std::string name = entry.path().filename().string();
    // The table's outputs are called out.png or out.jpg, so checking the start of the name catches
    // either, whatever the extension.
    EXPECT_TRUE(!name.starts_with("out")) << name << " was written";
  }
}

// Several values sit just past a limit: mode 6 of 0..5, colour 0x1000000 after 0xFFFFFF, width 641
// on a 640 desktop. The size 0x10 means width 0 and height 10, not a hexadecimal number. Cases
// that must get as far as loading or writing files give a small --size, as the form's own control
// would not fit 640x480.
const RefusalCase kRefusalCases[] = {
    {"AnUnknownOption", {"--snapshot", "out.png", "--bogus"}, "unknown option --bogus", 2},
    {"AnOptionWithoutItsValue", {"--snapshot", "out.png", "--mode"}, "--mode needs a value", 2},
    {"AnEmptyValue", {"--snapshot", "out.png", "--left="}, "--left needs a value", 2},
    {"ASwitchWithAValue", {"--snapshot", "out.png", "--active=1"}, "--active takes no value", 2},
    {"AModeOutOfRange", {"--snapshot", "out.png", "--mode", "6"}, "--mode: 6 is outside 0..5", 2},
    {"AModeThatIsNoNumber", {"--snapshot", "out.png", "--mode", "two"}, "'two' is not a whole number", 2},
    {"AnOffsetBeyondTheLimit", {"--snapshot", "out.png", "--left-dx", "100001"}, "--left-dx", 2},
    {"ASizeWithoutItsHeight", {"--snapshot", "out.png", "--size", "200"}, "is not a size WxH", 2},
    {"AZeroSize", {"--snapshot", "out.png", "--size", "0x10"}, "is not a size WxH", 2},
    {"AColourBeyondItsBits", {"--snapshot", "out.png", "--color", "0x1000000"}, "is not a colour", 2},
    {"AColourByName", {"--snapshot", "out.png", "--color-left", "red"}, "is not a colour", 2},
    {"AFlagThatIsNeitherZeroNorOne", {"--snapshot", "out.png", "--save-size-x", "yes"}, "must be 0 or 1", 2},
    {"ACursorWithoutY", {"--snapshot", "out.png", "--cursor", "5"}, "is not a client point", 2},
    {"AScreenOfAnUnknownDepth", {"--snapshot", "out.png", "--screen", "640x480x12"}, "--screen", 2},
    {"AnOutputOfAnotherType", {"--snapshot", "out.jpg"}, "must end in .png or .bmp", 2},
    {"NoOutput", {"--snapshot"}, "--snapshot needs a value", 2},
    {"AMissingPair", {"--snapshot", "out.png", "--screen", "640x480x32", "--size", "100x100", "--left", "none.bmp"},
     "Cannot open file \"none.bmp\"", 1},
    {"AFileThatIsNoBitmap", {"--snapshot", "out.png", "--screen", "640x480x32", "--size", "100x100", "--right",
                             "junk.bmp"}, "cannot load the stereo pair: Bitmap image is not valid", 1},
    {"AFolderAsTheLeftImage", {"--snapshot", "out.png", "--screen", "640x480x32", "--size", "100x100", "--left",
                               "junk"}, "cannot load the stereo pair", 1},
    {"AFifoAsTheLeftImage", {"--snapshot", "out.png", "--screen", "640x480x32", "--size", "100x100", "--left",
                             "fifo.bmp"}, "\"fifo.bmp\". It is not a regular file", 1},
    {"ASizeLargerThanTheScreen", {"--snapshot", "out.png", "--screen", "640x480x32", "--size", "641x100"},
     "does not fit the 640x480 desktop", 1},
    {"ActiveAndInactiveTogether", {"--snapshot", "out.png", "--active", "--inactive"}, "exclude each other", 2},
    {"APairBesideALeftFile", {"--snapshot", "out.png", "--pair", "a.mpo", "--left", "a.bmp"}, "exclude each other", 2},
    {"ALayoutWithoutAPair", {"--snapshot", "out.png", "--layout", "over-under"}, "--layout needs --pair", 2},
    {"AnUnknownLayout", {"--snapshot", "out.png", "--pair", "a.png", "--layout", "sideways"}, "is not left-right", 2},
    {"APairOfNoStereoKind", {"--snapshot", "out.png", "--pair", "a.png"}, "give its --layout", 2},
    {"AnUnknownComposition", {"--snapshot", "out.png", "--composition", "dubois"}, "is not a composition (none,", 2},
    {"AMissingStereoFile", {"--snapshot", "out.png", "--screen", "640x480x32", "--size", "100x100", "--pair",
                            "none.mpo"}, "cannot read none.mpo", 1},
    {"ADamagedPicturePair", {"--snapshot", "out.png", "--screen", "640x480x32", "--size", "100x100", "--pair",
                             "junk.bmp", "--layout", "left-right"}, "cannot read junk.bmp", 1},
    {"AnOutputFolderThatDoesNotExist",
     {"--snapshot", "missing/out.png", "--screen", "640x480x32", "--size", "100x100"}, "cannot write missing/out.png",
     1},
};

INSTANTIATE_TEST_SUITE_P(BadInput, Refuses, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace demo_test
