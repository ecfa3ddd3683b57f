// Message boxes.
//
// MessageBoxA goes to one process-wide sink. Each box is recorded (caption,
// text, style and answer) and printed to stderr. When a host window runs, it
// installs a handler that shows a real dialog and returns the pressed
// button; without one the box is answered at once with its default button.
#pragma once

#include <win32/types.h>

#include <functional>
#include <string>
#include <vector>

// Buttons (the low four bits of the style).
#define MB_OK 0x00000000
#define MB_OKCANCEL 0x00000001
#define MB_ABORTRETRYIGNORE 0x00000002
#define MB_YESNOCANCEL 0x00000003
#define MB_YESNO 0x00000004
#define MB_RETRYCANCEL 0x00000005
#define MB_CANCELTRYCONTINUE 0x00000006
#define MB_TYPEMASK 0x0000000F

// Icons.
#define MB_ICONHAND 0x00000010
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0

// Which button is the default one.
#define MB_DEFBUTTON1 0x00000000
#define MB_DEFBUTTON2 0x00000100
#define MB_DEFBUTTON3 0x00000200
#define MB_DEFBUTTON4 0x00000300
#define MB_DEFMASK 0x00000F00

// Modality and placement.
#define MB_APPLMODAL 0x00000000
#define MB_SYSTEMMODAL 0x00001000
#define MB_TASKMODAL 0x00002000
#define MB_HELP 0x00004000
#define MB_SETFOREGROUND 0x00010000
#define MB_TOPMOST 0x00040000

// Answers.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// Shows `text` under `caption` (null caption: "Error") and returns the id of
// the button that closed the box.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

namespace win32 {

struct MessageBoxRecord {
  HWND owner = nullptr;
  std::string caption;
  std::string text;
  UINT style = 0;
  int answer = 0;
};

// What a host shows instead of answering at once: it receives the box and
// returns the id of the pressed button.
using MessageBoxHandler = std::function<int(const MessageBoxRecord& box)>;

// Installs `handler` (an empty one restores the immediate answer) and returns
// the one it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The id of the style's default button: MB_DEFBUTTONn picks the n-th button
// of the MB_TYPEMASK set, falling back to the first when the set is shorter.
int DefaultMessageBoxAnswer(UINT style);

// The boxes shown since the process started or the last clear, oldest first.
std::vector<MessageBoxRecord> RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

}  // namespace win32
