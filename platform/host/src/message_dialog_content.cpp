/*
 * Translates a Win32 message box record into the content of a dialog, without touching FLTK. The
 * style bits choose the buttons and the icon; the default button, the answer for closing and the
 * place to centre on are then derived from the buttons and the owner window.
 */
#include "host/message_dialog.h"

#include <win32/window.h>

#include <algorithm>

namespace host {
namespace {

std::vector<DialogButton> ButtonsOfStyle(UINT style) {
  const DialogButton ok{"OK", IDOK}, cancel{"Cancel", IDCANCEL}, abort{"Abort", IDABORT},
      retry{"Retry", IDRETRY}, ignore{"Ignore", IDIGNORE}, yes{"Yes", IDYES}, no{"No", IDNO},
      tryAgain{"Try Again", IDTRYAGAIN}, proceed{"Continue", IDCONTINUE};
  // The mask drops the icon and default-button bits, which share the same style word.
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {retry, cancel};
    case MB_CANCELTRYCONTINUE: return {cancel, tryAgain, proceed};
    // Covers MB_OK and unknown types, so the list is never empty.
    default: return {ok};
  }
}

DialogIcon IconOfStyle(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return DialogIcon::Error;
    case MB_ICONQUESTION: return DialogIcon::Question;
    case MB_ICONEXCLAMATION: return DialogIcon::Warning;
    case MB_ICONASTERISK: return DialogIcon::Information;
    default: return DialogIcon::NoIcon;
  }
}

// Boxes are written with Windows line ends; the dialog wants plain ones.
std::string WithPlainLineEnds(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a '\r' directly before '\n' is dropped: "a\r\nb" becomes "a\nb", while a lone '\r'
    // stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  return plain;
}

}  // namespace

MessageDialogContent DescribeMessageBox(const win32::MessageBoxRecord& box) {
  MessageDialogContent content;
  content.title = box.caption;
  content.text = WithPlainLineEnds(box.text);
  content.icon = IconOfStyle(box.style);
  content.buttons = ButtonsOfStyle(box.style);

  // The default is found by its answer, not its position, so it agrees with what the box would
  // answer without a host. If no button carries that answer, the first one is taken.
  const int defaultAnswer = win32::DefaultMessageBoxAnswer(box.style);
  const auto isDefault = [&](const DialogButton& b) { return b.answer == defaultAnswer; };
  const auto found = std::find_if(content.buttons.begin(), content.buttons.end(), isDefault);
  content.defaultButton =
      found == content.buttons.end() ? 0 : static_cast<std::size_t>(found - content.buttons.begin());

  const auto hasAnswer = [&](int answer) {
    return std::any_of(content.buttons.begin(), content.buttons.end(),
                       [&](const DialogButton& b) { return b.answer == answer; });
  };
  // Closing counts as Cancel where offered, or as the only button. For Yes/No and
  // Abort/Retry/Ignore it stays unset, since no button there means "dismiss".
  if (hasAnswer(IDCANCEL))
    content.closeAnswer = IDCANCEL;
  else if (content.buttons.size() == 1)
    content.closeAnswer = content.buttons.front().answer;
  RECT owner{};
  // An empty or unavailable owner rectangle leaves centreOver unset.
  if (box.owner && GetWindowRect(box.owner, &owner) && owner.right > owner.left && owner.bottom > owner.top)
    content.centreOver = owner;
  return content;
}

}  // namespace host
