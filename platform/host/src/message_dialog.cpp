// The FLTK dialog behind MessageBoxA, and the hook that routes boxes to it.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <future>
#include <memory>
#include <thread>

#include "host/message_dialog.h"

namespace host {
namespace {

// Sizes are in pixels. kMargin is the border, the gap between icon and text, and the padding
// beside a button's label.
constexpr int kMargin = 12;
constexpr int kIconSide = 48;
constexpr int kButtonHeight = 26;
constexpr int kButtonMinWidth = 80;
constexpr int kButtonGap = 8;
constexpr int kMaxTextWidth = 420;
constexpr Fl_Font kTextFont = FL_HELVETICA;
constexpr Fl_Fontsize kTextSize = 14;

// FLTK labels treat '@' as a symbol and '&' as an underline mark; a box's
// text must show as written.
std::string LiteralLabel(const std::string& text) {
  // Doubling makes FLTK draw the character once: "R&D" becomes "R&&D".
  std::string label;
  for (char c : text) {
    if (c == '@' || c == '&') label += c;
    label += c;
  }
  return label;
}

struct IconStyle {
  const char* letter;
  Fl_Color background;
  Fl_Color foreground;
};

IconStyle StyleOf(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Error: return {"X", FL_RED, FL_WHITE};
    case DialogIcon::Question: return {"?", FL_BLUE, FL_WHITE};
    case DialogIcon::Warning: return {"!", FL_YELLOW, FL_BLACK};
    case DialogIcon::Information: return {"i", FL_BLUE, FL_WHITE};
    case DialogIcon::NoIcon: break;
  }
  return {nullptr, FL_BACKGROUND_COLOR, FL_FOREGROUND_COLOR};
}

// One modal dialog; Run shows it and returns the pressed button's answer.
class MessageDialog {
 public:
  // The content is kept by reference and must outlive the dialog.
  explicit MessageDialog(const MessageDialogContent& content)
      : content_(content), text_(LiteralLabel(content.text)) {}

  // Runs a nested FLTK loop, so timeouts and other windows' redraws go on while the caller waits.
  // The loop ends once Finish has hidden the window.
  int Run() {
    Build();
    window_->set_modal();
    window_->show();
    while (window_->shown()) Fl::wait();
    return answer_;
  }

 private:
  // An FLTK callback carries a single pointer, so a slot joins the dialog with the answer its
  // button stands for.
  struct ButtonSlot {
    MessageDialog* dialog;
    int answer;
  };

  // Sizes worked out from the text and the button labels.
  struct Layout {
    int textLeft = 0, textWidth = 0, bodyHeight = 0;
    std::vector<int> buttonWidths;
    int rowWidth = 0;
    int width = 0, height = 0;
  };

  Layout Measure() const {
    Layout layout;
    // fl_measure uses the current font, so it must be set before any measuring.
    fl_font(kTextFont, kTextSize);
    int textHeight = 0;
    // A width of 0 asks for the unwrapped size; fl_measure writes the result back into both
    // arguments.
    fl_measure(text_.c_str(), layout.textWidth, textHeight, 0);
    if (layout.textWidth > kMaxTextWidth) {  // wrap long lines
      layout.textWidth = kMaxTextWidth;
      textHeight = 0;
      fl_measure(text_.c_str(), layout.textWidth, textHeight, 0);
    }
    const bool hasIcon = content_.icon != DialogIcon::NoIcon;
    layout.textLeft = kMargin + (hasIcon ? kIconSide + kMargin : 0);
    layout.bodyHeight = std::max(textHeight, hasIcon ? kIconSide : 0);
    for (const DialogButton& button : content_.buttons) {
      int w = 0, h = 0;
      fl_measure(button.label.c_str(), w, h, 0);
      layout.buttonWidths.push_back(std::max(kButtonMinWidth, w + 2 * kMargin));
      // The gap is counted from the second button on: three buttons of 80 make 80, 168, then 256.
      layout.rowWidth += layout.buttonWidths.back() + (layout.rowWidth ? kButtonGap : 0);
    }
    // The wider of text and button row decides. With an icon and text 200 wide, the text needs 72
    // + 200 + 12 = 284 and a row of 256 needs 280, so the width is 284.
    layout.width = std::max(layout.textLeft + layout.textWidth + kMargin, layout.rowWidth + 2 * kMargin);
    layout.height = kMargin + layout.bodyHeight + kMargin + kButtonHeight + kMargin;
    return layout;
  }

  void Build() {
    const Layout layout = Measure();
    // The new window becomes FLTK's current group: widgets created from here until end() become
    // its children and are deleted with it.
    window_ = std::make_unique<Fl_Double_Window>(layout.width, layout.height);
    Centre(layout.width, layout.height);
    window_->copy_label(content_.title.c_str());
    window_->callback(&MessageDialog::Closed, this);
    if (content_.icon != DialogIcon::NoIcon) AddIcon();
    auto* text = new Fl_Box(layout.textLeft, kMargin, layout.width - layout.textLeft - kMargin, layout.bodyHeight);
    text->copy_label(text_.c_str());
    text->labelfont(kTextFont);
    text->labelsize(kTextSize);
    text->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    AddButtons(layout);
    window_->end();
    // Without a default button in the row the pointer stays null and the focus is left to FLTK.
    if (default_button_) default_button_->take_focus();
  }

  // The buttons in a centred row along the bottom, the default one answering
  // Enter.
  void AddButtons(const Layout& layout) {
    // The callbacks keep pointers to the elements, so the vector must not reallocate while it is
    // filled.
    slots_.reserve(content_.buttons.size());
    int x = (layout.width - layout.rowWidth) / 2;
    const int y = layout.height - kMargin - kButtonHeight;
    for (std::size_t i = 0; i < content_.buttons.size(); ++i) {
      const int w = layout.buttonWidths[i];
      const bool isDefault = i == content_.defaultButton;
      Fl_Button* button = isDefault ? new Fl_Return_Button(x, y, w, kButtonHeight)
                                    : new Fl_Button(x, y, w, kButtonHeight);
      button->copy_label(content_.buttons[i].label.c_str());
      slots_.push_back(ButtonSlot{this, content_.buttons[i].answer});
      button->callback(&MessageDialog::Pressed, &slots_.back());
      if (isDefault) default_button_ = button;
      x += w + kButtonGap;
    }
  }

  // Centres on the owner's rectangle if there is one, otherwise on the main screen's work area. A
  // dialog 300 wide over an owner from 100 to 700 starts at 100 + (600 - 300) / 2 = 250.
  void Centre(int width, int height) {
    int areaX = Fl::x(), areaY = Fl::y(), areaW = Fl::w(), areaH = Fl::h();
    if (content_.centreOver) {
      const RECT& r = *content_.centreOver;
      areaX = r.left, areaY = r.top, areaW = r.right - r.left, areaH = r.bottom - r.top;
    }
    window_->position(areaX + (areaW - width) / 2, areaY + (areaH - height) / 2);
  }

  void AddIcon() {
    const IconStyle style = StyleOf(content_.icon);
    // The box keeps only the pointer to its label, which is enough here because the letters are
    // string literals.
    auto* icon = new Fl_Box(kMargin, kMargin, kIconSide, kIconSide, style.letter);
    icon->box(FL_OVAL_BOX);
    icon->color(style.background);
    icon->labelcolor(style.foreground);
    icon->labelfont(FL_HELVETICA_BOLD);
    icon->labelsize(30);
  }

  // Hiding the window makes shown() false, which lets Run return the answer stored just before.
  void Finish(int answer) {
    answer_ = answer;
    window_->hide();
  }

  static void Pressed(Fl_Widget*, void* data) {
    auto* slot = static_cast<ButtonSlot*>(data);
    slot->dialog->Finish(slot->answer);
  }

  // The window manager's close button and Escape.
  static void Closed(Fl_Widget*, void* data) {
    auto* dialog = static_cast<MessageDialog*>(data);
    // Setting a callback replaces FLTK's default of hiding the window, so without a close answer
    // the request is ignored and a button must be pressed.
    if (dialog->content_.closeAnswer) dialog->Finish(*dialog->content_.closeAnswer);
  }

  const MessageDialogContent& content_;
  std::string text_;
  std::unique_ptr<Fl_Double_Window> window_;
  std::vector<ButtonSlot> slots_;
  // Borrowed: the window owns the button.
  Fl_Button* default_button_ = nullptr;
  int answer_ = 0;
};

// A box from another thread, waiting for the main thread to show it.
struct HandedOverBox {
  const DialogPresenter* presenter;
  MessageDialogContent content;
  std::promise<int> answer;
};

void ShowHandedOverBox(void* data) {
  auto* box = static_cast<HandedOverBox*>(data);
  // An exception from the presenter is passed to the waiting thread instead of escaping into
  // FLTK's loop.
  try {
    box->answer.set_value((*box->presenter)(box->content));
  } catch (...) {
    box->answer.set_exception(std::current_exception());
  }
}

}  // namespace

int ShowMessageDialog(const MessageDialogContent& content) { return MessageDialog(content).Run(); }

// Call this on the thread that runs FLTK's loop: its id is recorded as the one that may show
// dialogs. The presenter is shared with the handler, so it lives as long as any copy of that
// handler.
win32::MessageBoxHandler InstallMessageBoxDialogs(DialogPresenter presenter) {
  auto shared = std::make_shared<const DialogPresenter>(std::move(presenter));
  const std::thread::id dialogThread = std::this_thread::get_id();
  return win32::SetMessageBoxHandler([shared, dialogThread](const win32::MessageBoxRecord& record) {
    MessageDialogContent content = DescribeMessageBox(record);
    // The dialog thread must show its box directly; waiting for the handover would make it wait
    // for itself.
    if (std::this_thread::get_id() == dialogThread) return (*shared)(content);
    HandedOverBox box{shared.get(), std::move(content), {}};
    std::future<int> answer = box.answer.get_future();
    // A full awake queue cannot take the box: answer it as a box without a
    // host would be.
    if (Fl::awake(&ShowHandedOverBox, &box) != 0) return win32::DefaultMessageBoxAnswer(record.style);
    // Blocks until the main thread's loop has run ShowHandedOverBox, and rethrows what the
    // presenter threw.
    return answer.get();
  });
}

}  // namespace host
