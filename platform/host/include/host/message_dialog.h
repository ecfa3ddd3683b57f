// Message boxes as real dialogs.
//
// While a host window runs, MessageBoxA shows a modal FLTK dialog with the
// box's caption, text, icon and buttons (in the order and with the default
// button the style asks for) and returns the id of the button pressed. The
// dialog's own loop keeps the program's other windows and messages going, as
// a modal box does. Enter presses the default button; closing the dialog or
// pressing Escape answers IDCANCEL where the box has a Cancel button, IDOK
// for a box with only OK, and does nothing otherwise (Yes/No and
// Abort/Retry/Ignore must be answered). A box asked for on another thread
// is shown by the main thread while the asking thread waits.
#pragma once

#include <win32/message_box.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

enum class DialogIcon { NoIcon, Error, Question, Warning, Information };

struct DialogButton {
  std::string label;
  int answer = 0;  // IDOK, IDCANCEL, ...
  friend bool operator==(const DialogButton&, const DialogButton&) = default;
};

// What a dialog shows for one message box.
struct MessageDialogContent {
  std::string title;
  std::string text;
  DialogIcon icon = DialogIcon::NoIcon;
  std::vector<DialogButton> buttons;  // left to right
  std::size_t defaultButton = 0;      // index into buttons
  std::optional<int> closeAnswer;     // the answer of closing the dialog, if it may be closed
  // The owner window's screen rectangle, which the dialog is centred over
  // (the screen when there is none, or it is empty).
  std::optional<RECT> centreOver;
};

MessageDialogContent DescribeMessageBox(const win32::MessageBoxRecord& box);

// Shows the dialog and waits for the answer. Needs FLTK's display open and
// must run on the main thread.
int ShowMessageDialog(const MessageDialogContent& content);

using DialogPresenter = std::function<int(const MessageDialogContent& content)>;

// Routes every message box to `presenter` (run on the thread that called
// InstallMessageBoxDialogs; other threads hand their boxes over to it through
// FLTK's awake queue) and returns the handler it replaced.
win32::MessageBoxHandler InstallMessageBoxDialogs(DialogPresenter presenter = ShowMessageDialog);

}  // namespace host
