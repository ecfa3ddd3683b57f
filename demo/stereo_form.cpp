/*
 * Builds the demo window from FLTK widgets at fixed positions and lets its handlers drive one
 * stereo control. Construction lays out the widgets, connects the handlers and fills the choosers;
 * the first activation of the application then sends the widgets' settings to the engine. Events
 * pass through Guarded, which hands exceptions to the application, and most handlers then call the
 * functions of stereo_actions.h. FPhoto keeps the pair on show so that it can be shown again when
 * the fit or the control's size changes. The caption of StereoButton doubles as the record of
 * whether stereo is on.
 */
#include "stereo_form.h"

// The framework's headers come before FLTK's, whose X headers define macros
// that clash with the framework's names.
#include <glasses/glasses.h>
#include <presenter/stereo.h>
#include <vcl/application.h>
#include <vcl/sysutils.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <host/color_grid.h>
#include <host/control_view.h>

#include <cstdio>
#include <string>

#include "form_values.h"
#include "item_objects.h"
#include "photo_input.h"

#include <photos/photo_bitmaps.h>
#include "stereo_actions.h"

namespace pairdemo {
namespace {

constexpr Fl_Fontsize kFontSize = 10;  // the form's "MS Sans Serif" at 8 points
constexpr int kLabelHeight = 13;
constexpr char kPictureFilter[] =
    "Stereo pictures (*.bmp;*.png;*.jpg;*.jpeg;*.mpo;*.jps)|*.bmp;*.png;*.jpg;*.jpeg;*.mpo;*.jps|"
    "Bitmaps (*.bmp)|*.bmp";
const Fl_Color kNavy = fl_rgb_color(0x00, 0x00, 0x80);

// Positions in the table are relative to the parent, as the framework has
// them; FLTK places every widget relative to its window.
struct Origin {
  int x, y;
};
// The offset to add to a position in the table. Children of a window already count from its
// corner, while a plain group reports its own place in the window: a button at (8, 24) in a group
// at (748, 1) has to be created at (756, 25).
Origin OriginOf(Fl_Group* parent) {
  if (parent->as_window() != nullptr) return {0, 0};
  return {parent->x(), parent->y()};
}

// `parent` supplies the origin and nothing else. FLTK puts a new widget into whichever group is
// open, so this and the other Make functions have to be called between the construction of
// `parent` and its end().
Fl_Button* MakeButton(Fl_Group* parent, int x, int y, int width, int height, const char* caption) {
  const Origin o = OriginOf(parent);
  auto* button = new Fl_Button(o.x + x, o.y + y, width, height);
  button->copy_label(caption);
  button->labelsize(kFontSize);
  return button;
}

Fl_Check_Button* MakeCheckBox(Fl_Group* parent, int x, int y, int width, int height, const char* caption) {
  const Origin o = OriginOf(parent);
  auto* box = new Fl_Check_Button(o.x + x, o.y + y, width, height);
  // A null caption leaves the box without text, as for CheckBox4.
  if (caption) box->copy_label(caption);
  box->labelsize(kFontSize);
  return box;
}

// Labels get the width up to `width`; the framework's sizes itself to its
// text, here the text is cut at that width.
Fl_Box* MakeLabel(Fl_Group* parent, int x, int y, int width, const char* caption) {
  const Origin o = OriginOf(parent);
  auto* label = new Fl_Box(FL_FLAT_BOX, o.x + x, o.y + y, width, kLabelHeight, nullptr);
  label->copy_label(caption);
  label->labelsize(kFontSize);
  label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  return label;
}

ComboBox* MakeComboBox(Fl_Group* parent, int x, int y, int width, int height) {
  const Origin o = OriginOf(parent);
  auto* box = new ComboBox(o.x + x, o.y + y, width, height);
  box->textsize(kFontSize);
  return box;
}

ScrollBar* MakeScrollBar(Fl_Group* parent, int x, int y, int width, int height, ScrollKind kind, int min,
                         int max, int position, int largeChange = 1) {
  const Origin o = OriginOf(parent);
  auto* bar = new ScrollBar(o.x + x, o.y + y, width, height, kind);
  // SetParams takes the position first, then the range, unlike the parameters of this function.
  bar->SetParams(position, min, max);
  bar->SetLargeChange(largeChange);
  return bar;
}

host::ColorGrid* MakeColorGrid(Fl_Group* parent, int x, int y, int width, int height, int foreground,
                               int background, const char* hint) {
  const Origin o = OriginOf(parent);
  auto* grid = new host::ColorGrid(o.x + x, o.y + y, width, height);
  // The starting cells are set while the grid has no OnChange yet, so building the form sends no
  // colours to the engine.
  grid->SetForegroundIndex(foreground);
  grid->SetBackgroundIndex(background);
  grid->tooltip(hint);
  return grid;
}

void SetEnabled(Fl_Widget& widget, bool enabled) {
  if (enabled)
    widget.activate();
  else
    widget.deactivate();
}

// `format` must consume exactly one int: "Port : COM%d" with 2 gives "Port : COM2". Text beyond 63
// characters is cut off.
std::string Formatted(const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// The order matters. ConnectHandlers dereferences the widgets and the control that BuildLayout
// makes, and FormCreate fills those widgets and takes the photo out of FPhoto.
TForm1::TForm1(std::optional<photos::StereoPhoto> photo) : FPhoto(std::move(photo)) {
  BuildLayout();
  ConnectHandlers();
  // The first activation hands the engine the form's settings; the
  // application's activation is the moment the form becomes the user's.
  Application->OnActivate = [this](TObject*) { Guarded([this] { FormActivate(); }); };
  Guarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
  // The activation handler holds a pointer to this form, so it is dropped before anything is taken
  // apart. FormDestroy still needs the widgets and the control, and the timer goes before the
  // label it writes to.
  Application->OnActivate = nullptr;
  Guarded([this] { FormDestroy(); });
  Timer1.reset();
  // The widgets go first: the view lets go of the control it shows.
  Form1.reset();
  StereoControl1.reset();
}

void TForm1::Show() { Form1->show(); }

// ---- Layout ------------------------------------------------------------------------

void TForm1::BuildLayout() {
  // Constructing a window or group also opens it, and the widgets made next become its children
  // until its end(). The nesting of the Build functions therefore decides who owns what, and the
  // window deletes its children when it is destroyed.
  Form1 = std::make_unique<Fl_Double_Window>(kFormLeft, kFormTop, kFormClientWidth, kFormClientHeight,
                                             "Stereo Component Demo");
  Form1->color(kNavy);
  Form1->labelsize(kFontSize);

  Panel1 = new Panel(747, 0, 181, 761);
  BuildGlassesGroupBox();
  BuildComponentGroupBox();
  // Panel1's own widgets lie over the component group box.
  VideoModeComboBox = MakeComboBox(Panel1, 8, 288, 77, 21);
  VideoModeComboBox->tooltip("Video Mode");
  BlueRedGrid = MakeColorGrid(Panel1, 24, 140, 128, 124, kBlueRedForegroundCell, kBlueRedBackgroundCell,
                              "Click left/right mouse button");
  LeftDyScrollBar = MakeScrollBar(Panel1, 11, 140, 13, 125, ScrollKind::Vertical, -500, 500, kInitialEyeOffset, 10);
  LeftDxScrollBar = MakeScrollBar(Panel1, 8, 124, 161, 16, ScrollKind::Horizontal, -500, 500, kInitialEyeOffset, 10);
  RightDxScrollBar = MakeScrollBar(Panel1, 8, 264, 161, 16, ScrollKind::Horizontal, -500, 500, kInitialEyeOffset, 10);
  RightDyScrollBar = MakeScrollBar(Panel1, 155, 140, 13, 125, ScrollKind::Vertical, -500, 500, kInitialEyeOffset, 10);
  // With no resizable child, the panel's widgets keep their size and simply move along with it.
  Panel1->resizable(nullptr);
  Panel1->end();

  BuildStereoPanel();
  // Panel2 takes the width the window gains, and Panel1 stays at its right edge.
  Form1->resizable(Panel2);
  Form1->end();

  Timer1 = std::make_unique<TTimer>(nullptr);  // 1000 ms, enabled
  OpenDialog1.SetFilter(kPictureFilter);
}

void TForm1::BuildGlassesGroupBox() {
  const Origin o = OriginOf(Panel1);
  GlassesGroupBox = new GroupBox(o.x + 1, o.y + 614, 179, 146, "Glasses");
  Label1 = MakeLabel(GlassesGroupBox, 8, 68, 38, "Mode : ");
  // This text and the other glasses captions are placeholders until FormActivate writes what the
  // glasses report.
  PortLabel = MakeLabel(GlassesGroupBox, 96, 96, 78, "Port : COM0");
  ModelLabel = MakeLabel(GlassesGroupBox, 8, 96, 86, "Model :");
  VideoLabel = MakeLabel(GlassesGroupBox, 8, 120, 166, "Video");
  ActiveCheckBox = MakeCheckBox(GlassesGroupBox, 16, 24, 49, 17, "Active");
  GlassesModeComboBox = MakeComboBox(GlassesGroupBox, 48, 64, 105, 21);
  // Fills the list until FormActivate replaces it with the modes of the glasses.
  GlassesModeComboBox->AddItem("Default", nullptr);
  ReversedCheckBox = MakeCheckBox(GlassesGroupBox, 80, 24, 73, 17, "Reversed");
  cbUnloadOnExit = MakeCheckBox(GlassesGroupBox, 16, 44, 97, 17, "Unload on exit");
  GlassesGroupBox->end();
}

void TForm1::BuildComponentGroupBox() {
  const Origin o = OriginOf(Panel1);
  ComponentGroupBox = new GroupBox(o.x + 1, o.y + 1, 179, 620, "Stereo Component");
  GroupBox* box = ComponentGroupBox;
  FrequencyLabel = MakeLabel(box, 8, 488, 160, "Frequency = ");
  Label2 = MakeLabel(box, 8, 520, 64, "Stereo Base");
  LoadButton = MakeButton(box, 8, 24, 65, 25, "Stereo Pairs");
  StereoButton = MakeButton(box, 80, 56, 65, 25, "Stereo");
  ShowHideButton = MakeButton(box, 8, 58, 65, 25, "Hide");
  CursorColorGrid = MakeColorGrid(box, 8, 336, 144, 128, kCursorForegroundCell, kCursorBackgroundCell,
                                  "Cursor/Background color");
  CursorComboBox = MakeComboBox(box, 8, 312, 81, 22);
  CursorComboBox->tooltip("Select standard cursor");
  MouseDxScrollBar = MakeScrollBar(box, 8, 464, 161, 16, ScrollKind::Horizontal, -50, 50, kInitialMouseDx);
  MouseDyScrollBar = MakeScrollBar(box, 155, 336, 13, 129, ScrollKind::Vertical, -50, 50, kInitialMouseDy, 10);
  LoadCurcorButton = MakeButton(box, 96, 312, 75, 25, "LoadCurcor");
  LoadCurcorButton->tooltip("Load cursor's bitmap");
  CheckBox1 = MakeCheckBox(box, 96, 288, 41, 17, "2*X");
  CheckBox2 = MakeCheckBox(box, 136, 288, 37, 17, "Y/2");
  {
    const Origin b = OriginOf(box);
    // The order of the items counts: RadioGroup1Click passes the index on as the engine's mono
    // page, 0 for "Left" and 1 for "Right".
    RadioGroup1 = new RadioGroup(b.x + 12, b.y + 88, 101, 33, "Visible", {"Left", "Right"}, 2);
    RadioGroup1->SetItemIndex(0);
  }
  CheckBox3 = MakeCheckBox(box, 8, 544, 97, 17, "Revers Images");
  Button2 = MakeButton(box, 80, 24, 65, 25, "Stereo Icons");
  CheckBox4 = MakeCheckBox(box, 148, 32, 97, 17, nullptr);
  // The base runs from 25 to 100 millimetres. The bar is usable only while stereo is on in mode 5;
  // FormActivate, StereoButtonClick and, through the latter, the choosers see to that.
  ScrollBar1 = MakeScrollBar(box, 72, 520, 101, 15, ScrollKind::Horizontal, 25, 100, kInitialEyesDxMm);
  CheckBox5 = MakeCheckBox(box, 8, 568, 97, 17, "Revers Glasses");
  // The photo settings, in the free space at the foot of the group.
  FitCheckBox = MakeCheckBox(box, 8, 590, 41, 17, "Fit");
  FitCheckBox->tooltip("Scale the pair to the control");
  CompositionComboBox = MakeComboBox(box, 52, 588, 121, 21);
  CompositionComboBox->tooltip("Composition");
  box->end();
}

void TForm1::BuildStereoPanel() {
  Panel2 = new Panel(0, 0, 747, 761, PanelLook{Bevel::Raised, Bevel::Lowered, 5, 5});
  // Under the control, as the framework stacks them.
  Button1 = MakeButton(Panel2, 320, 304, 75, 25, "test");
  // The control's coordinates need no origin added, because Panel2 sits at (0, 0) of the window.
  StereoControlView = new host::ControlView(kControlLeft, kControlTop, kControlWidth, kControlHeight);
  ScrollBar2 = MakeScrollBar(Panel2, 15, 733, 717, 13, ScrollKind::Horizontal, 0, 100, 0);
  Panel2->resizable(StereoControlView);
  Panel2->end();

  // The control is no FLTK widget, so the window does not delete it: StereoControl1 owns it, and
  // the view gets a plain pointer. It has to outlive the view, hence the order of the resets in
  // the destructor.
  StereoControl1 = MakeFormControl(FDesktopWindow.Handle(), kControlLeft, kControlTop, kControlWidth, kControlHeight);
  StereoControlView->SetControl(StereoControl1.get());
}

void TForm1::ConnectHandlers() {
  // Wraps a handler for use as any of the events below. The wrapper accepts whatever arguments an
  // event passes and drops them, so handlers take none and read the widgets instead, and it calls
  // the handler through Guarded.
  auto run = [this](void (TForm1::*handler)()) {
    return [this, handler](auto&&...) { Guarded([this, handler] { (this->*handler)(); }); };
  };
  // An FLTK callback is a bare function with one data pointer and cannot hold a wrapper. The
  // wrapper is therefore stored under the widget's address, and Clicked, which gets the form as
  // its data, looks it up there.
  auto onClick = [this, &run](Fl_Widget& widget, void (TForm1::*handler)()) {
    FClickHandlers[&widget] = run(handler);
    widget.callback(&TForm1::Clicked, this);
  };

  // Closing merely hides the window; the widgets and the control live on until the form is
  // destroyed.
  Form1->callback([](Fl_Widget* window, void*) { window->hide(); });
  onClick(*LoadButton, &TForm1::LoadButtonClick);
  onClick(*StereoButton, &TForm1::StereoButtonClick);
  onClick(*ShowHideButton, &TForm1::ShowHideButtonClick);
  onClick(*ActiveCheckBox, &TForm1::ActiveCheckBoxClick);
  onClick(*ReversedCheckBox, &TForm1::ReversedCheckBoxClick);
  onClick(*LoadCurcorButton, &TForm1::LoadCurcorButtonClick);
  onClick(*CheckBox1, &TForm1::CheckBox1Click);
  onClick(*CheckBox2, &TForm1::CheckBox2Click);
  onClick(*CheckBox3, &TForm1::CheckBox3Click);
  onClick(*Button2, &TForm1::Button2Click);
  onClick(*CheckBox4, &TForm1::CheckBox4Click);
  onClick(*CheckBox5, &TForm1::CheckBox5Click);
  onClick(*Button1, &TForm1::Button1Click);
  onClick(*FitCheckBox, &TForm1::FitCheckBoxClick);
  StereoControl1->OnResize = run(&TForm1::StereoControl1Resize);

  VideoModeComboBox->OnChange = run(&TForm1::VideoModeComboBoxChange);
  CompositionComboBox->OnChange = run(&TForm1::CompositionComboBoxChange);
  GlassesModeComboBox->OnChange = run(&TForm1::GlassesModeComboBoxChange);
  CursorComboBox->OnChange = run(&TForm1::CursorComboBoxChange);
  BlueRedGrid->OnChange = run(&TForm1::BlueRedGridChange);
  CursorColorGrid->OnChange = run(&TForm1::CursorColorGridChange);
  for (ScrollBar* bar : {LeftDxScrollBar, LeftDyScrollBar, RightDxScrollBar, RightDyScrollBar})
    bar->OnChange = run(&TForm1::OffsetScrollBarsChange);
  for (ScrollBar* bar : {MouseDxScrollBar, MouseDyScrollBar}) bar->OnChange = run(&TForm1::MouseScrollBarsChange);
  ScrollBar1->OnChange = run(&TForm1::ScrollBar1Change);
  RadioGroup1->OnClick = run(&TForm1::RadioGroup1Click);
  Timer1->OnTimer = run(&TForm1::Timer1Timer);
}

// The common FLTK callback of the widgets registered through onClick. A widget without an entry in
// the map is ignored.
void TForm1::Clicked(Fl_Widget* widget, void* form) {
  auto& self = *static_cast<TForm1*>(form);
  if (const auto handler = self.FClickHandlers.find(widget); handler != self.FClickHandlers.end()) handler->second();
}

// Runs a handler and gives whatever it throws to the application, after which the caller carries
// on. What the handler did before the exception is not undone, so handlers do the steps that can
// fail first where that matters, as LoadButtonClick does.
void TForm1::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    Application->HandleException(nullptr);
  }
}

// The label keeps its own copy of the text, so the caption may be a temporary.
void TForm1::SetLabelCaption(Fl_Box& label, const AnsiString& caption) { label.copy_label(caption.c_str()); }

// Shows a new pair and keeps it. The Fit box is set anew to whatever suits this pair, so a choice
// the user made for the previous one does not carry over.
void TForm1::OpenPhoto(photos::StereoPhoto photo) {
  FitCheckBox->value(FitsBetterScaled(*StereoControl1, photo) ? 1 : 0);
  ShowPhoto(*StereoControl1, photo, FitCheckBox->value() != 0);
  // Stored last: if showing the pair throws, FPhoto still holds what it held before.
  FPhoto = std::move(photo);
}

// Asks for a file and hands its name to `load`. The result is false, with `load` not called, when
// the dialog is cancelled or the file does not exist. An exception from `load` goes on to the
// caller.
bool TForm1::LoadPictureInto(const char* title, const std::function<void(const AnsiString& file)>& load) {
  OpenDialog1.SetTitle(title);
  if (!OpenDialog1.Execute() || !FileExists(OpenDialog1.FileName())) return false;
  load(OpenDialog1.FileName());
  return true;
}

// ---- Form events ---------------------------------------------------------------------

void TForm1::FormCreate() {
  TStereo& engine = *StereoControl1->Stereo;
  // A pair that cannot be read is shown to the user; the form is set up
  // all the same, with the eye images the engine made.
  Guarded([this] {
    std::optional<photos::StereoPhoto> given = std::move(FPhoto);
    // Moving out of an optional leaves it engaged with an emptied photo. Without the reset, a
    // failure in the next line would leave the Fit box and the resize handler a hollow pair to
    // show.
    FPhoto.reset();
    // A photo given to the constructor wins; otherwise the two default files are read.
    OpenPhoto(given ? std::move(*given) : ReadPhoto(PhotoSource{kLeftPairFile, kRightPairFile, {}, {}}));
  });
  VideoModeComboBox->Assign(*engine.Modes);
  VideoModeComboBox->SetItemIndex(kInitialVideoModeItem);
  CursorComboBox->Clear();
  // Each item carries its cursor's number as its object, so the handler does not depend on the
  // order of the list. The compositions below are stored the same way.
  for (const CursorChoice& choice : kCursorChoices) CursorComboBox->AddItem(choice.name, ItemOfNumber(choice.cursor));
  // Item 0 is the front of kCursorChoices, the same cursor PushInitialChoices starts with.
  CursorComboBox->SetItemIndex(0);
  CompositionComboBox->Clear();
  for (StereoComposition composition : kStereoCompositions)
    CompositionComboBox->AddItem(AnsiString(CompositionName(composition)), ItemOfNumber(static_cast<int>(composition)));
  CompositionComboBox->SetItemIndex(0);
}

// Runs at every activation of the application and brings the glasses widgets in line with what the
// glasses report. The first time, it also sends the form's own settings to the engine.
void TForm1::FormActivate() {
  TGlasses& glasses = *StereoControl1->Glasses;
  TStereo& engine = *StereoControl1->Stereo;
  ActiveCheckBox->value(glasses.GetActive() ? 1 : 0);
  ReversedCheckBox->value(glasses.GetReversed() ? 1 : 0);
  SetLabelCaption(*PortLabel, Formatted("Port : COM%d", glasses.GetPortNum()));
  SetLabelCaption(*ModelLabel, "Model : " + glasses.ModelName);
  SetLabelCaption(*VideoLabel, "Video : " + glasses.VideoName);
  GlassesModeComboBox->Assign(*glasses.ModeList);
  // The item is found by the mode number it carries, not by its position.
  GlassesModeComboBox->SetItemIndex(GlassesModeComboBox->IndexOfObject(ItemOfNumber(glasses.GetMode())));

  if (FFirstActivation) {
    // Cleared before the handlers run, so a second activation does not push the settings again,
    // even if one of them throws.
    FFirstActivation = false;
    // PushInitialChoices repeats this sequence for the snapshot mode; a change to one belongs in
    // the other too, or a snapshot no longer matches the window.
    VideoModeComboBoxChange();
    CursorComboBoxChange();
    BlueRedGridChange();
    CursorColorGridChange();
    OffsetScrollBarsChange();
    MouseScrollBarsChange();
  }
  CheckBox4->value(StereoControl1->ShowIcon() ? 1 : 0);
  SetEnabled(*ScrollBar1, engine.Active() && engine.Mode() == 5);
}

// Quietens the handlers before the parts go. The two grid handlers return when their grid is
// inactive, and Timer1Timer returns when the control is disabled.
void TForm1::FormDestroy() {
  CursorColorGrid->deactivate();
  BlueRedGrid->deactivate();
  StereoControl1->SetEnabled(false);
}

// ---- Handlers ----------------------------------------------------------------------------

// A stereo file (.mpo, .jps) chosen as the left file is the whole pair;
// otherwise each chosen file replaces its eye. Nothing changes until every
// chosen file has been read.
void TForm1::LoadButtonClick() {
  TStereo& engine = *StereoControl1->Stereo;
  std::optional<photos::StereoPhoto> pair;
  std::optional<photos::Picture> left, right;
  // The results of both dialogs are ignored; which of `pair`, `left` and `right` is filled tells
  // what was chosen.
  LoadPictureInto("Load Left File", [&](const AnsiString& file) {
    if (photos::IsStereoFileName(file)) pair = photos::LoadStereoFile(file);
    else left = ReadEyePicture(file);
  });
  if (!pair) LoadPictureInto("Load Right File", [&](const AnsiString& file) { right = ReadEyePicture(file); });
  if (!pair && (left || right)) {
    // An eye that was not chosen keeps its picture, taken from the kept pair or, when there is
    // none, from the engine's bitmaps. Cancelling the first dialog and choosing a file in the
    // second thus replaces the right eye alone.
    photos::StereoPhoto shown = FPhoto.value_or(
        photos::StereoPhoto{photos::PictureOf(*engine.LeftBitmap), photos::PictureOf(*engine.RightBitmap)});
    if (left) shown.left = std::move(*left);
    if (right) shown.right = std::move(*right);
    pair = std::move(shown);
  }
  if (pair) {
    engine.Clear(-1, 3);
    OpenPhoto(std::move(*pair));
  }
  engine.Update(nullptr);
}

void TForm1::StereoButtonClick() {
  // The caption names what the next click does, so "Stereo" means that stereo is off. The mode and
  // composition choosers test the same text, and a new wording has to be changed in all of these
  // places.
  if (AnsiString(StereoButton->label()) == "Stereo") {
    StereoButton->copy_label("Mono");
    SwitchStereo(*StereoControl1, true);
    SetEnabled(*ScrollBar1, StereoControl1->Stereo->Mode() == 5);
  } else {
    StereoButton->copy_label("Stereo");
    SwitchStereo(*StereoControl1, false);
    SetEnabled(*ScrollBar1, false);
  }
}

void TForm1::ShowHideButtonClick() {
  // The control and the view that shows it are hidden and shown together, and the caption again
  // names the next click.
  FControlHidden = !FControlHidden;
  if (FControlHidden) {
    StereoControl1->Hide();
    StereoControlView->hide();
    ShowHideButton->copy_label("Show");
  } else {
    StereoControl1->Show();
    StereoControlView->show();
    ShowHideButton->copy_label("Hide");
  }
}

void TForm1::VideoModeComboBoxChange() {
  // Stereo that is on goes off through the button's own handler, which keeps the caption and the
  // stereo base bar in step. It stays off until the user presses the button again.
  if (AnsiString(StereoButton->label()) != "Stereo") StereoButtonClick();
  if (VideoModeComboBox->ItemIndex() < 0) return;
  ChooseVideoMode(*StereoControl1, NumberOfItem(VideoModeComboBox->SelectedObject()));
  // Asks the engine for its mode rather than trusting the chosen item. The colour grid is on show
  // in mode 4 alone.
  if (StereoControl1->Stereo->Mode() == 4)
    BlueRedGrid->show();
  else
    BlueRedGrid->hide();
  // The grid lies on top of other widgets of the panel, so the whole panel is painted again after
  // it appears or disappears.
  Panel1->redraw();
  // ChooseVideoMode has just given the glasses a mode to match, and their chooser has to show it.
  GlassesModeComboBox->SetItemIndex(
      GlassesModeComboBox->IndexOfObject(ItemOfNumber(StereoControl1->Glasses->GetMode())));
}

void TForm1::BlueRedGridChange() {
  // Tests whether the grid is active, not whether it is visible: at the first activation its
  // colours reach the engine even when the mode has hidden it.
  if (!BlueRedGrid->active()) return;
  ChooseEyeColors(*StereoControl1, BlueRedGrid->ForegroundColor(), BlueRedGrid->BackgroundColor());
}

// Serves all four bars. Whichever one moved, all four positions are sent, followed by one
// recomposition.
void TForm1::OffsetScrollBarsChange() {
  ApplyEyeOffsets(*StereoControl1, EyeOffsets{LeftDxScrollBar->Position(), LeftDyScrollBar->Position(),
                                              RightDxScrollBar->Position(), RightDyScrollBar->Position()});
}

void TForm1::MouseScrollBarsChange() {
  ApplyCursorDepth(*StereoControl1, MouseDxScrollBar->Position(), MouseDyScrollBar->Position());
}

// Switches the glasses alone; the "Stereo" button switches the engine with them.
void TForm1::ActiveCheckBoxClick() { StereoControl1->Glasses->SetActive(ActiveCheckBox->value() != 0); }

void TForm1::ReversedCheckBoxClick() { StereoControl1->Glasses->SetReversed(ReversedCheckBox->value() != 0); }

void TForm1::GlassesModeComboBoxChange() {
  // A negative index means that nothing is selected, so there is no item object to read a number
  // from.
  if (GlassesModeComboBox->ItemIndex() < 0) return;
  StereoControl1->Glasses->SetMode(NumberOfItem(GlassesModeComboBox->SelectedObject()));
}

void TForm1::CursorComboBoxChange() {
  if (CursorComboBox->ItemIndex() < 0) return;
  ChooseCursor(*StereoControl1, static_cast<TCursor>(NumberOfItem(CursorComboBox->SelectedObject())));
}

void TForm1::CursorColorGridChange() {
  if (!CursorColorGrid->active()) return;
  ChooseCursorColors(*StereoControl1, CursorColorGrid->ForegroundColor(), CursorColorGrid->BackgroundColor());
}

void TForm1::LoadCurcorButtonClick() {
  auto bitmap = std::make_unique<TBitmap>();
  TBitmap& cursor = *bitmap;
  // The engine is given the bitmap's handle, so the bitmap has to outlive this call. The list
  // keeps it and the earlier ones as long as the form lives, and since it holds pointers, its
  // growth does not invalidate `cursor`.
  FCursorBitmaps.push_back(std::move(bitmap));
  LoadPictureInto("Load Cursor Bitmap", [this, &cursor](const AnsiString& file) {
    cursor.LoadFromFile(file);
    StereoControl1->Stereo->SetCursorBitmap(cursor.Handle(), 0, 0);
  });
}

void TForm1::Timer1Timer() {
  // FormDestroy disables the control, which stops the timer's work while the form is being taken
  // down.
  if (!StereoControl1->Enabled()) return;
  TStereo& engine = *StereoControl1->Stereo;
  // The engine measures its flip rate when it draws its cursor, and this
  // form has the control's own cursor drawing off: let the engine redraw
  // its cursor where it last drew it, which changes nothing on the screen
  // and brings the figure up to date.
  engine.DrawCursor(engine.MouseX(), engine.MouseY(), false);
  SetLabelCaption(*FrequencyLabel, Formatted("Frequency = %d", engine.Frequency()));
}

// Flips the engine's flag without reading the box, as CheckBox2Click does, so code that changes
// the flag elsewhere has to update the box as well.
void TForm1::CheckBox1Click() { ToggleSaveSizeX(*StereoControl1); }

void TForm1::CheckBox2Click() { ToggleSaveSizeY(*StereoControl1); }

void TForm1::RadioGroup1Click() { StereoControl1->Stereo->SetMonoPage(RadioGroup1->ItemIndex()); }

void TForm1::CheckBox3Click() { StereoControl1->Stereo->SetReversed(CheckBox3->value() != 0); }

void TForm1::Button2Click() {
  TStereoControl& control = *StereoControl1;
  // The two dialogs are independent: cancelling one leaves that eye's icon as it is, and the other
  // can still be replaced. The update afterwards covers both.
  LoadPictureInto("Load Left Icon", [&control](const AnsiString& file) { control.IconLeft()->LoadFromFile(file); });
  LoadPictureInto("Load Right Icon", [&control](const AnsiString& file) { control.IconRight()->LoadFromFile(file); });
  control.Stereo->Update(nullptr);
}

void TForm1::CheckBox4Click() { StereoControl1->SetShowIcon(CheckBox4->value() != 0); }

void TForm1::ScrollBar1Change() { StereoControl1->Stereo->SetEyesDx(ScrollBar1->Position()); }

void TForm1::CheckBox5Click() {
  TGlasses& glasses = *StereoControl1->Glasses;
  // Flips the property that ReversedCheckBox sets outright. That box catches up at the next
  // activation, when FormActivate reads the state from the glasses.
  glasses.SetReversed(!glasses.GetReversed());
  StereoControl1->Stereo->Update(nullptr);
}

void TForm1::Button1Click() { StereoControl1->Stereo->Flip0(-1); }

void TForm1::FitCheckBoxClick() {
  // Starts again from the kept pair, so the box can be switched back and forth; without a pair
  // there is nothing to do.
  if (FPhoto) ShowPhoto(*StereoControl1, *FPhoto, FitCheckBox->value() != 0);
}

void TForm1::StereoControl1Resize() {
  // Only a fitted pair depends on the control's size, so otherwise a resize does not show it
  // again.
  if (FPhoto && FitCheckBox->value() != 0) ShowPhoto(*StereoControl1, *FPhoto, true);
}

// As the mode chooser: stereo output stops first.
void TForm1::CompositionComboBoxChange() {
  if (AnsiString(StereoButton->label()) != "Stereo") StereoButtonClick();
  if (CompositionComboBox->ItemIndex() < 0) return;
  // Reverses the cast FormCreate made when it stored the composition's number in the item.
  ChooseComposition(*StereoControl1,
                    static_cast<StereoComposition>(NumberOfItem(CompositionComboBox->SelectedObject())));
}

}  // namespace pairdemo
