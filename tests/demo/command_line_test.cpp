// The parts of pairdemo that turn text into text: the window's command
// line, and how framework texts become FLTK's (menu labels, file filters).
#include <host/settings.h>

#include <gtest/gtest.h>

#include "widgets/combo_box.h"
#include "widgets/open_picture_dialog.h"
#include "window_options.h"

namespace demo_test {
namespace {

using pairdemo::FileChooserFilterOf;
using pairdemo::MenuLabelOf;
using pairdemo::ParseWindowOptions;
using pairdemo::WantsSnapshot;

// Passing nullptr for the error is allowed when the caller wants only the options, as in these
// calls.
TEST(WindowOptions, RunTheVideoSynchronisationAtTheWindowsFrameRateUnlessTold) {
  const auto none = ParseWindowOptions({}, nullptr);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->runVsync);
  // Comparing with host::FrameRate() instead of a literal keeps the check valid whatever rate the
  // host reports.
  EXPECT_EQ(none->vsyncRate, host::FrameRate());

  const auto rate = ParseWindowOptions({"--vsync-rate", "85.5"}, nullptr);
  ASSERT_TRUE(rate);
  // 85.5 has an exact binary form, so the parsed rate can be compared without a tolerance.
  EXPECT_EQ(rate->vsyncRate, 85.5);
  EXPECT_EQ(ParseWindowOptions({"--vsync-rate=60"}, nullptr)->vsyncRate, 60.0);
  EXPECT_FALSE(ParseWindowOptions({"--no-vsync"}, nullptr)->runVsync);
  EXPECT_TRUE(ParseWindowOptions({"--help"}, nullptr)->help);
}

// One refused line and a fragment of the error it must produce. The fragment is searched for, so
// the wording around it may change.
struct RefusedWindowLine {
  std::vector<std::string> arguments;
  const char* says;
};

class WindowOptionsRefuse : public ::testing::TestWithParam<RefusedWindowLine> {};

TEST_P(WindowOptionsRefuse, WithASentence) {
  std::string error;
  EXPECT_FALSE(ParseWindowOptions(GetParam().arguments, &error));
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

// A rate needs a value, must be a number, and must lie in a range that leaves out 0 and 20000. A
// single picture has to be a stereo file unless --layout tells how its halves lie, and --layout in
// turn admits no second picture.
INSTANTIATE_TEST_SUITE_P(
    BadLines, WindowOptionsRefuse,
    ::testing::Values(RefusedWindowLine{{"--vsync-rate"}, "needs a value"},
                      RefusedWindowLine{{"--vsync-rate", "0"}, "is not a rate"},
                      RefusedWindowLine{{"--vsync-rate", "20000"}, "is not a rate"},
                      RefusedWindowLine{{"--vsync-rate=fast"}, "is not a rate"},
                      RefusedWindowLine{{"--vsync-rate", "100", "--no-vsync"}, "exclude each other"},
                      RefusedWindowLine{{"--left", "a.bmp"}, "unknown argument '--left'"},
                      RefusedWindowLine{{"left.bmp"}, "'left.bmp' is not an .mpo or .jps file"},
                      RefusedWindowLine{{"a.jpg", "b.jpg", "c.jpg"}, "not 3"},
                      RefusedWindowLine{{"--layout", "over-under", "a.jpg", "b.jpg"}, "goes with one picture"},
                      RefusedWindowLine{{"--layout=sideways", "a.jpg"}, "is not left-right"}));

TEST(WindowOptions, NameTheirPairAsTwoPicturesOrOneStereoFile) {
  // The switch between the two names checks that pictures are gathered in their own order, left
  // first, wherever options stand.
  const auto pair = ParseWindowOptions({"l.jpg", "--no-vsync", "r.png"}, nullptr);
  ASSERT_TRUE(pair && pair->photo);
  EXPECT_EQ(pair->photo->leftFile, "l.jpg");
  EXPECT_EQ(pair->photo->rightFile, "r.png");
  EXPECT_FALSE(pair->photo->IsStereoFile());

  // The upper-case extension must be recognised just as .mpo is.
  const auto mpo = ParseWindowOptions({"trip.MPO"}, nullptr);
  ASSERT_TRUE(mpo && mpo->photo);
  EXPECT_EQ(mpo->photo->stereoFile, "trip.MPO");
  EXPECT_FALSE(mpo->photo->layout);

  const auto laidOut = ParseWindowOptions({"--layout", "over-under", "both.png"}, nullptr);
  ASSERT_TRUE(laidOut && laidOut->photo);
  // An optional equals a plain value only when it holds one, so this also shows that a layout was
  // set.
  EXPECT_EQ(laidOut->photo->layout, photos::PairLayout::kOverUnder);
  EXPECT_FALSE(ParseWindowOptions({}, nullptr)->photo);
}

TEST(WindowOptions, TheSnapshotSwitchAnywhereChoosesTheSnapshotMode) {
  EXPECT_TRUE(WantsSnapshot({"--snapshot", "a.png"}));
  EXPECT_TRUE(WantsSnapshot({"--mode", "1", "--snapshot=a.png"}));
  // A longer word that merely begins with the switch must not count, although the switch followed
  // by = and a value does.
  EXPECT_FALSE(WantsSnapshot({"--snapshots"}));
  EXPECT_FALSE(WantsSnapshot({}));
}

struct TextCase {
  const char* framework;
  const char* fltk;
};

class MenuLabels : public ::testing::TestWithParam<TextCase> {};

TEST_P(MenuLabels, ShowTheItemsTextAsItReads) { EXPECT_EQ(MenuLabelOf(GetParam().framework), GetParam().fltk); }

INSTANTIATE_TEST_SUITE_P(Texts, MenuLabels,
                         ::testing::Values(TextCase{"Default", "Default"}, TextCase{"Over/Under", "Over\\/Under"},
                                           TextCase{"a\\b", "a\\\\b"}, TextCase{"Save & Load", "Save && Load"},
                                           TextCase{"", ""}));

class FileFilters : public ::testing::TestWithParam<TextCase> {};

TEST_P(FileFilters, BecomeTheChoosersPatterns) { EXPECT_EQ(FileChooserFilterOf(GetParam().framework), GetParam().fltk); }

// Descriptions and patterns alternate between the bars. A description that already shows its
// pattern is not given it twice, several patterns go into braces with commas for semicolons, and a
// tab separates the entries. Without a pattern the result is "*".
INSTANTIATE_TEST_SUITE_P(
    Filters, FileFilters,
    ::testing::Values(TextCase{"Bitmaps (*.bmp)|*.bmp", "Bitmaps (*.bmp)"},
                      TextCase{"Bitmaps|*.bmp", "Bitmaps (*.bmp)"},
                      TextCase{"Pictures|*.bmp;*.dib|All|*", "Pictures ({*.bmp,*.dib})\tAll (*)"},
                      TextCase{"", "*"}, TextCase{"No pattern", "*"}));

}  // namespace
}  // namespace demo_test
