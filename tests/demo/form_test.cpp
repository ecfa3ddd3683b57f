// The demo form's handlers in this process, without a display: the form's
// widgets exist without being shown, the control lives on the headless
// desktop, and the tests press buttons and pick items by calling the
// handlers the widgets would call, then look at the widgets and the engine.
#include "scratch_dir.h"
#include "pairdemo_run.h"

#include <gtest/gtest.h>

#include <control/stereo_control.h>
#include <glasses/glasses.h>
#include <presenter/stereo.h>
#include <vcl/application.h>
#include <vcl/colors.h>
#include <vcl/cursors.h>
#include <win32/message_box.h>
#include <win32/settings.h>

#include <FL/Fl_Button.H>
#include <host/color_grid.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "item_objects.h"
#include "stereo_form.h"
#include "isolated_process.h"

namespace demo_test {
namespace {

using pairdemo::NumberOfItem;
using pairdemo::TForm1;

// A run directory, registry and PATH of its own (no glasses driver is
// started), on a screen of a known size.
void IsolateProcess() {
  // The final 1 replaces a value inherited from the caller's environment, so the screen size does
  // not depend on where the tests run.
  setenv("DUOPANEL_SCREEN", "1024x768x32", 1);
  duopanel::test::IsolateProcess("form");
}

// An FLTK widget without a label returns null, from which a std::string must not be built.
std::string Caption(const Fl_Widget* widget) { return widget->label() ? widget->label() : ""; }

// The chooser's items carry their numbers as item objects, so the number is decoded from the
// object and not taken from the item's position.
int SelectedNumber(const pairdemo::ComboBox& box) { return NumberOfItem(box.SelectedObject()); }

// SetUp prepares the process and the pair on disk but makes no form, so a test can still change
// the files before it calls Open. Engine and ChooseMode dereference form_ and may be used only
// after the form exists.
class Form : public ::testing::Test {
 protected:
  void SetUp() override {
    IsolateProcess();
    folder_ = duopanel::test::ScratchDir();
    // Both pictures are 64 by 48 in plain colours. Their names and their place in the working
    // directory are what the default form looks for.
    WriteBmp(folder_ / "left.bmp", 64, 48, [](int, int) { return 0xFF0000u; });
    WriteBmp(folder_ / "right.bmp", 64, 48, [](int, int) { return 0x0000FFu; });
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);  // the form loads its pair from here
    // Recorded boxes outlive a single test. Clearing them lets the tests count only their own.
    win32::ClearRecordedMessageBoxes();
  }

  void TearDown() override {
    // The form is destroyed before the application is deactivated. Leaving the application
    // inactive makes the next test's SetActive(true) a real activation again.
    form_.reset();
    Application->SetActive(false);
    // The working directory belongs to the whole process, so the next test would otherwise start
    // inside this one's folder.
    std::filesystem::current_path(previous_);
  }

  // Constructs the form (FormCreate runs) and activates the application
  // (FormActivate runs).
  TForm1& Open() {
    // The form must exist before the activation, since its activation handler is what hands the
    // engine its first values.
    form_ = std::make_unique<TForm1>();
    Application->SetActive(true);
    return *form_;
  }

  TStereo& Engine() { return *form_->StereoControl1->Stereo; }

  // Picks the video mode chooser's item for `mode` as the user would.
  void ChooseMode(int mode) {
    // The item is looked up by its object because positions and mode numbers differ: mode 3, for
    // instance, is at index 5. The handler is then called by hand, in the order a user's pick
    // would cause: selection first, then the change.
    auto& box = *form_->VideoModeComboBox;
    box.SetItemIndex(box.IndexOfObject(pairdemo::ItemOfNumber(mode)));
    form_->VideoModeComboBoxChange();
  }

  std::filesystem::path folder_;
  std::filesystem::path previous_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(Form, CreationFillsTheChoosersWithNumbersAsItemObjects) {
  TForm1& form = Open();
  const TStringList& modes = *Engine().Modes;
  // Equal counts are asserted first, since the loop indexes both lists with the same i.
  ASSERT_EQ(form.VideoModeComboBox->Count(), modes.Count());
  for (int i = 0; i < modes.Count(); ++i) {
    EXPECT_EQ(form.VideoModeComboBox->ItemText(i), modes.Strings(i));  // "Over/Under" stays whole
    EXPECT_EQ(form.VideoModeComboBox->ItemObject(i), modes.Objects(i));
  }
  // Index 5 with number 3 shows that the initial choice is made by mode number and not by
  // position.
  EXPECT_EQ(form.VideoModeComboBox->ItemIndex(), 5);
  EXPECT_EQ(SelectedNumber(*form.VideoModeComboBox), 3);  // "Page Flipping"

  const int cursors[] = {crArrow, crCross, crIBeam, crSizeNWSE, crHourGlass, crDrag};
  ASSERT_EQ(form.CursorComboBox->Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(NumberOfItem(form.CursorComboBox->ItemObject(i)), cursors[i]);
  EXPECT_EQ(form.CursorComboBox->ItemText(0), "crArrow");
  EXPECT_EQ(form.CursorComboBox->ItemIndex(), 0);
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
}

// The first group of checks reads the values that the form's widgets start with, as seen in the
// engine and the control. Mode 3 is not the blue-red mode and stereo is off, hence the hidden grid
// and the inactive scroll bar.
TEST_F(Form, TheFirstActivationHandsTheEngineTheFormsValuesAndLaterOnesDoNot) {
  TForm1& form = Open();
  TStereo& engine = Engine();
  EXPECT_EQ(engine.Mode(), 3);
  EXPECT_FALSE(engine.Active());
  EXPECT_EQ(form.StereoControl1->Cursor(), crArrow);
  EXPECT_EQ(engine.ColorLeft(), clRed);
  EXPECT_EQ(engine.ColorRight(), clAqua);
  EXPECT_EQ(engine.CursorColor(), clYellow);
  EXPECT_EQ(form.StereoControl1->GetColor(), clNavy);
  EXPECT_EQ(engine.LeftDx(), 0);
  EXPECT_EQ(engine.RightDy(), 0);
  EXPECT_EQ(engine.MouseDx(), 10);
  EXPECT_EQ(engine.MouseDy(), 10);
  EXPECT_FALSE(form.BlueRedGrid->visible());
  EXPECT_FALSE(form.ScrollBar1->active());

  // -7 differs from the form's own 10, so a second hand-over on reactivation would show as a
  // change back to 10.
  engine.SetMouseDx(-7);
  Application->SetActive(false);
  Application->SetActive(true);
  EXPECT_EQ(engine.MouseDx(), -7);
}

// The button's caption names what the next press will do, so it reads "Mono" while stereo is on.
// The scroll bar needs two conditions together: mode 5 and stereo switched on.
TEST_F(Form, StereoSwitchesTheEngineAndTheButtonAndTheStereoBaseOnlyForLeftRight) {
  TForm1& form = Open();
  form.StereoButtonClick();
  EXPECT_EQ(Caption(form.StereoButton), "Mono");
  EXPECT_TRUE(Engine().Active());
  EXPECT_FALSE(form.ScrollBar1->active());  // page flipping
  form.StereoButtonClick();
  EXPECT_EQ(Caption(form.StereoButton), "Stereo");
  EXPECT_FALSE(Engine().Active());

  ChooseMode(5);
  form.StereoButtonClick();
  EXPECT_TRUE(form.ScrollBar1->active());
  form.StereoButtonClick();
  EXPECT_FALSE(form.ScrollBar1->active());
}

// After the mode change the engine and the caption must agree again: stereo off, the new mode set,
// and the button offering "Stereo".
TEST_F(Form, ChoosingAModeWhileStereoIsOnSwitchesItOffFirst) {
  TForm1& form = Open();
  ChooseMode(1);
  form.StereoButtonClick();
  ASSERT_TRUE(Engine().Active());

  ChooseMode(2);
  EXPECT_EQ(Engine().Mode(), 2);
  EXPECT_FALSE(Engine().Active());
  EXPECT_EQ(Caption(form.StereoButton), "Stereo");
}

TEST_F(Form, OnlyBlueRedShowsItsColourGrid) {
  TForm1& form = Open();
  for (const int mode : {0, 1, 2, 3, 4, 5}) {
    ChooseMode(mode);
    // FLTK's visible() returns a number, so it is turned into a bool before it is compared with
    // one.
    EXPECT_EQ(form.BlueRedGrid->visible() != 0, mode == 4) << "mode " << mode;
  }
}

// In one grid the foreground is the left eye's colour and the background the right's; in the other
// they are the cursor's colour and the control's. The blue-red grid is hidden in the starting mode
// 3, yet its changes still reach the engine.
TEST_F(Form, TheGridsChooseTheEyeAndCursorColours) {
  TForm1& form = Open();
  form.BlueRedGrid->SetForegroundIndex(10);  // lime; OnChange runs the handler
  form.BlueRedGrid->SetBackgroundIndex(13);  // fuchsia
  EXPECT_EQ(Engine().ColorLeft(), clLime);
  EXPECT_EQ(Engine().ColorRight(), clFuchsia);
  form.CursorColorGrid->SetForegroundIndex(15);
  form.CursorColorGrid->SetBackgroundIndex(6);
  EXPECT_EQ(Engine().CursorColor(), clWhite);
  EXPECT_EQ(form.StereoControl1->GetColor(), clTeal);
}

// The positions are set first and one handler call then passes the whole group on. 500 is accepted
// unchanged while -501 is held at -500.
TEST_F(Form, TheScrollBarsMoveTheEyesAndTheCursorDepth) {
  TForm1& form = Open();
  form.LeftDxScrollBar->SetPosition(12);
  form.LeftDyScrollBar->SetPosition(-3);
  form.RightDxScrollBar->SetPosition(500);
  form.RightDyScrollBar->SetPosition(-501);  // held within its range
  form.OffsetScrollBarsChange();
  EXPECT_EQ(Engine().LeftDx(), 12);
  EXPECT_EQ(Engine().LeftDy(), -3);
  EXPECT_EQ(Engine().RightDx(), 500);
  EXPECT_EQ(Engine().RightDy(), -500);

  form.MouseDxScrollBar->SetPosition(-50);
  form.MouseDyScrollBar->SetPosition(5);
  form.MouseScrollBarsChange();
  EXPECT_EQ(Engine().MouseDx(), -50);
  EXPECT_EQ(Engine().MouseDy(), 5);

  // Stereo is off, so this scroll bar is inactive, but its handler still stores the value in the
  // engine.
  form.ScrollBar1->SetPosition(30);
  form.ScrollBar1Change();
  EXPECT_EQ(Engine().EyesDx(), 30);
}

TEST_F(Form, TheCheckBoxesAndTheRadioGroupSetTheEngine) {
  TForm1& form = Open();
  // The first two boxes are tested as toggles: each click inverts the engine's flag, and a second
  // click restores it. The starting values are remembered here so that the test does not depend on
  // the defaults. For the boxes further down, the widget's value is set before the handler runs.
  const bool saveX = Engine().SaveSizeX(), saveY = Engine().SaveSizeY();
  form.CheckBox1Click();
  form.CheckBox2Click();
  EXPECT_EQ(Engine().SaveSizeX(), !saveX);
  EXPECT_EQ(Engine().SaveSizeY(), !saveY);
  form.CheckBox1Click();
  EXPECT_EQ(Engine().SaveSizeX(), saveX);

  // The radio group's item index is used directly as the engine's page number.
  form.RadioGroup1->SetItemIndex(1);
  form.RadioGroup1Click();
  EXPECT_EQ(Engine().MonoPage(), 1);

  form.CheckBox3->value(1);
  form.CheckBox3Click();
  EXPECT_TRUE(Engine().Reversed());

  form.CheckBox4->value(1);
  form.CheckBox4Click();
  EXPECT_TRUE(form.StereoControl1->ShowIcon());
}

TEST_F(Form, TheCursorChooserPassesItsItemsCursor) {
  TForm1& form = Open();
  // Index 4 is crHourGlass in the order the form fills this chooser.
  form.CursorComboBox->SetItemIndex(4);
  form.CursorComboBoxChange();
  EXPECT_EQ(form.StereoControl1->Cursor(), crHourGlass);
}

TEST_F(Form, ShowHideTogglesTheControlAndTheCaption) {
  TForm1& form = Open();
  form.ShowHideButtonClick();
  EXPECT_FALSE(form.StereoControl1->Visible());
  EXPECT_EQ(Caption(form.ShowHideButton), "Show");
  form.ShowHideButtonClick();
  EXPECT_TRUE(form.StereoControl1->Visible());
  EXPECT_EQ(Caption(form.ShowHideButton), "Hide");
}

// FormDestroy is called while the widgets still exist, because a timer tick or a grid change can
// arrive between the two. The label is reset to a text without a number first, so a tick that
// still wrote would put "Frequency = 0" there.
TEST_F(Form, TheTimerShowsTheFrequencyUntilTheFormIsDestroyed) {
  TForm1& form = Open();
  form.Timer1Timer();
  EXPECT_EQ(Caption(form.FrequencyLabel), "Frequency = 0");

  form.FrequencyLabel->copy_label("Frequency = ");
  form.FormDestroy();
  form.Timer1Timer();
  EXPECT_EQ(Caption(form.FrequencyLabel), "Frequency = ");
  // The grids' late changes do nothing either.
  const TColor before = Engine().ColorLeft();
  form.BlueRedGrid->SetForegroundIndex(0);
  EXPECT_EQ(Engine().ColorLeft(), before);
}

TEST_F(Form, ThePairThatCannotBeLoadedIsShownAndTheFormIsSetUpAllTheSame) {
  // The file has to go before Open, since the pair is loaded while the form is being constructed.
  std::filesystem::remove(folder_ / "left.bmp");
  TForm1& form = Open();
  const auto boxes = win32::RecordedMessageBoxes();
  // Exactly one box is asserted before front() is used, which would be undefined on an empty list.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes.front().text.find("left.bmp"), std::string::npos) << boxes.front().text;
  EXPECT_EQ(form.VideoModeComboBox->Count(), 6);
  EXPECT_EQ(Engine().Mode(), 3);
}

// The form is built directly and not through Open because the photo goes to its constructor. 1434
// by 1000 starts at half size, 717 by 500.
TEST_F(Form, APhotoLargerThanTheControlStartsFittedAndFitTogglesItsSize) {
  photos::Picture big = photos::Picture::OfSize(1434, 1000);
  form_ = std::make_unique<TForm1>(photos::StereoPhoto{big, big});
  Application->SetActive(true);
  TForm1& form = *form_;
  EXPECT_EQ(form.FitCheckBox->value(), 1);
  EXPECT_EQ(Engine().LeftBitmap->Width(), 717);
  EXPECT_EQ(Engine().LeftBitmap->Height(), 500);
  // The window grows, and the fitted pair with the control.
  form.StereoControl1->SetWidth(1000);
  // In a 1000 by 1000 control the width is the limit: 1000 / 1434 is about 0.697, which turns the
  // height of 1000 into 697.
  form.StereoControl1->SetHeight(1000);
  EXPECT_EQ(Engine().LeftBitmap->Width(), 1000);
  EXPECT_EQ(Engine().LeftBitmap->Height(), 697);
  // Setting the value of an FLTK button does not run its callback, so the handler is called
  // afterwards and finds the new state.
  form.FitCheckBox->value(0);
  form.FitCheckBoxClick();
  EXPECT_EQ(Engine().RightBitmap->Width(), 1434);
  // Unfitted, it keeps its own size whatever the control's.
  form.StereoControl1->SetWidth(500);
  EXPECT_EQ(Engine().RightBitmap->Width(), 1434);
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
}

// Fitting is not switched on for a small pair, so 64 pixels stay 64 and are not stretched to the
// control.
TEST_F(Form, TheDefaultPairSmallerThanTheControlIsShownAsItIs) {
  TForm1& form = Open();
  EXPECT_EQ(form.FitCheckBox->value(), 0);
  EXPECT_EQ(Engine().LeftBitmap->Width(), 64);
}

TEST_F(Form, TheCompositionChooserOffersEveryCompositionAndSwitchesStereoOffFirst) {
  TForm1& form = Open();
  auto& box = *form.CompositionComboBox;
  ASSERT_EQ(box.Count(), static_cast<int>(kStereoCompositions.size()));
  EXPECT_EQ(box.ItemText(0), "none");
  EXPECT_EQ(box.ItemText(1), "dubois-red-cyan");
  form.StereoButtonClick();
  ASSERT_TRUE(Engine().Active());
  box.SetItemIndex(1);
  form.CompositionComboBoxChange();
  EXPECT_FALSE(Engine().Active());
  EXPECT_EQ(Caption(form.StereoButton), "Stereo");
  // Composition() already gives the choice while stereo is off. ActiveComposition() is checked
  // only after stereo is on again, when the choice has to be in effect.
  EXPECT_EQ(Engine().Composition(), StereoComposition::kDuboisRedCyan);
  form.StereoButtonClick();
  EXPECT_EQ(Engine().ActiveComposition(), StereoComposition::kDuboisRedCyan);
}

// The isolated PATH starts no glasses driver, so the port reads 0 and the active box stays clear.
// The mode chooser is filled from the control's own list all the same.
TEST_F(Form, WithoutADriverTheGlassesPartReadsTheEmptyLink) {
  TForm1& form = Open();
  EXPECT_EQ(Caption(form.PortLabel), "Port : COM0");
  EXPECT_EQ(form.ActiveCheckBox->value(), 0);
  EXPECT_EQ(form.GlassesModeComboBox->Count(), form.StereoControl1->Glasses->ModeList->Count());
}

}  // namespace
}  // namespace demo_test
