// TForm1 (unit stereo): the demo's one window, "Stereo Component Demo".
//
// The stereo control fills the left part (Panel2); a column of settings on
// the right (Panel1) drives the control's engine (Stereo), the control and
// the glasses link (Glasses). The widgets are FLTK's, standing in for the
// framework's, and keep the framework's names, places, captions and ranges;
// the control itself lives on the desktop and is shown by a host view.
//
// Life cycle, as the framework runs a form: the constructor builds the
// widgets and loads the control (which makes its engine and glasses link),
// then FormCreate runs; the application's activation event runs
// FormActivate, whose first run hands the form's initial values to the
// engine; the destructor runs FormDestroy first. Every handler runs on the
// main thread; an exception that leaves one is shown by the application.
//
// Beyond the framework's form: the "Stereo Pairs" dialog also takes PNG,
// JPEG, MPO and JPS files; "Fit" scales the photo to the control (on by
// default for a photo larger than the control); a chooser picks a
// composition (photos of stereo viewers: Dubois anaglyphs, interleaves,
// squeezed halves) that stereo output shows instead of the mode.
#pragma once

#include <control/stereo_control.h>
#include <photos/stereo_photo.h>
#include <vcl/ansi_string.h>
#include <vcl/bitmap.h>
#include <vcl/timer.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "form_window.h"
#include "widgets/combo_box.h"
#include "widgets/open_picture_dialog.h"
#include "widgets/panel.h"
#include "widgets/radio_group.h"
#include "widgets/scroll_bar.h"

namespace host {
class ColorGrid;
class ControlView;
}  // namespace host

namespace pairdemo {

class TForm1 {
 public:
  // `photo`, when given, is shown in place of the form's left.bmp and
  // right.bmp.
  explicit TForm1(std::optional<photos::StereoPhoto> photo = std::nullopt);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  void Show();

  // ---- Form events ------------------------------------------------------------
  void FormCreate();
  void FormActivate();
  void FormDestroy();

  // ---- Handlers ---------------------------------------------------------------
  void LoadButtonClick();
  void StereoButtonClick();
  void ShowHideButtonClick();
  void VideoModeComboBoxChange();
  void BlueRedGridChange();
  void OffsetScrollBarsChange();
  void MouseScrollBarsChange();
  void ActiveCheckBoxClick();
  void ReversedCheckBoxClick();
  void GlassesModeComboBoxChange();
  void CursorComboBoxChange();
  void CursorColorGridChange();
  void LoadCurcorButtonClick();
  void Timer1Timer();
  void CheckBox1Click();
  void CheckBox2Click();
  void RadioGroup1Click();
  void CheckBox3Click();
  void Button2Click();
  void CheckBox4Click();
  void ScrollBar1Change();
  void CheckBox5Click();
  void Button1Click();
  void FitCheckBoxClick();
  // A fitted photo follows the control's size (the window was resized).
  void StereoControl1Resize();
  void CompositionComboBoxChange();

  // ---- The form's components -----------------------------------------------------
  // Public, as the framework publishes a form's components. The widgets belong
  // to Form1's widget tree.
  std::unique_ptr<Fl_Double_Window> Form1;
  Panel* Panel1 = nullptr;
  GroupBox* GlassesGroupBox = nullptr;
  Fl_Box* Label1 = nullptr;
  Fl_Box* PortLabel = nullptr;
  Fl_Box* ModelLabel = nullptr;
  Fl_Box* VideoLabel = nullptr;
  Fl_Check_Button* ActiveCheckBox = nullptr;
  ComboBox* GlassesModeComboBox = nullptr;
  Fl_Check_Button* ReversedCheckBox = nullptr;
  Fl_Check_Button* cbUnloadOnExit = nullptr;
  GroupBox* ComponentGroupBox = nullptr;
  Fl_Box* FrequencyLabel = nullptr;
  Fl_Box* Label2 = nullptr;
  Fl_Button* LoadButton = nullptr;
  Fl_Button* StereoButton = nullptr;
  Fl_Button* ShowHideButton = nullptr;
  host::ColorGrid* CursorColorGrid = nullptr;
  ComboBox* CursorComboBox = nullptr;
  ScrollBar* MouseDxScrollBar = nullptr;
  ScrollBar* MouseDyScrollBar = nullptr;
  Fl_Button* LoadCurcorButton = nullptr;
  Fl_Check_Button* CheckBox1 = nullptr;
  Fl_Check_Button* CheckBox2 = nullptr;
  RadioGroup* RadioGroup1 = nullptr;
  Fl_Check_Button* CheckBox3 = nullptr;
  Fl_Button* Button2 = nullptr;
  Fl_Check_Button* CheckBox4 = nullptr;
  ScrollBar* ScrollBar1 = nullptr;
  Fl_Check_Button* CheckBox5 = nullptr;
  ComboBox* VideoModeComboBox = nullptr;
  host::ColorGrid* BlueRedGrid = nullptr;
  ScrollBar* LeftDyScrollBar = nullptr;
  ScrollBar* LeftDxScrollBar = nullptr;
  ScrollBar* RightDxScrollBar = nullptr;
  ScrollBar* RightDyScrollBar = nullptr;
  Panel* Panel2 = nullptr;
  Fl_Button* Button1 = nullptr;
  host::ControlView* StereoControlView = nullptr;
  ScrollBar* ScrollBar2 = nullptr;
  Fl_Check_Button* FitCheckBox = nullptr;
  ComboBox* CompositionComboBox = nullptr;

  // ---- Components ----------------------------------------------------------------
  // The form on the desktop, the control's parent; it goes after the control.
  FormWindow FDesktopWindow;
  std::unique_ptr<TStereoControl> StereoControl1;
  std::unique_ptr<TTimer> Timer1;
  OpenPictureDialog OpenDialog1;

 private:
  void BuildLayout();
  void BuildComponentGroupBox();
  void BuildGlassesGroupBox();
  void BuildStereoPanel();
  void ConnectHandlers();

  // Runs a handler the way the framework's message loop does: an exception
  // it raises is shown to the user and the program goes on.
  static void Guarded(const std::function<void()>& handler);
  // The callback of every button and check box: runs the widget's handler.
  static void Clicked(Fl_Widget* widget, void* form);
  // A label's text; the label keeps its width and cuts what does not fit.
  static void SetLabelCaption(Fl_Box& label, const AnsiString& caption);
  // Shows the picture dialog under `title` and, when the user accepts a
  // file that exists, runs `load` with it; false otherwise.
  bool LoadPictureInto(const char* title, const std::function<void(const AnsiString& file)>& load);
  // Shows `photo` as the new pair, Fit set by its size.
  void OpenPhoto(photos::StereoPhoto photo);

  std::map<Fl_Widget*, std::function<void()>> FClickHandlers;
  // Cursor bitmaps the engine was given; its handler hands them over and
  // leaves them be, and the form frees them when it goes.
  std::vector<std::unique_ptr<TBitmap>> FCursorBitmaps;

  // ---- Program state ----------------------------------------------------------------
  // The pair shown, at its own size, for Fit to scale from.
  std::optional<photos::StereoPhoto> FPhoto;
  bool FFirstActivation = true;
  bool FControlHidden = false;
};

}  // namespace pairdemo
