// The process-wide sink behind MessageBoxA.
#include <win32/message_box.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <span>

namespace win32 {
namespace {

// Answers message boxes without showing a window. A call is printed to stderr, answered by the
// installed handler or, without one, by the default button of its style, and then added to a list
// that can be read back or cleared. One sink holds the handler and the list under a single mutex.
// A call locks it twice, first to copy the handler and later to store the record, so a slow
// handler blocks no other caller.
struct MessageBoxSink {
  std::mutex mutex;
  MessageBoxHandler handler;
  std::vector<MessageBoxRecord> boxes;
};

MessageBoxSink& Sink() {
  static MessageBoxSink* sink = new MessageBoxSink;  // never destroyed: usable during exit
  return *sink;
}

// The buttons of each MB_TYPEMASK value, left to right.
std::span<const int> ButtonsOf(UINT style) {
  static constexpr int ok[] = {IDOK};
  static constexpr int okCancel[] = {IDOK, IDCANCEL};
  static constexpr int abortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE};
  static constexpr int yesNoCancel[] = {IDYES, IDNO, IDCANCEL};
  static constexpr int yesNo[] = {IDYES, IDNO};
  static constexpr int retryCancel[] = {IDRETRY, IDCANCEL};
  static constexpr int cancelTryContinue[] = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return okCancel;
    case MB_ABORTRETRYIGNORE: return abortRetryIgnore;
    case MB_YESNOCANCEL: return yesNoCancel;
    case MB_YESNO: return yesNo;
    case MB_RETRYCANCEL: return retryCancel;
    case MB_CANCELTRYCONTINUE: return cancelTryContinue;
    // MB_OK and unlisted types land here, so a row is never empty and buttons[0] is valid.
    default: return ok;
  }
}

}  // namespace

int DefaultMessageBoxAnswer(UINT style) {
  const std::span<const int> buttons = ButtonsOf(style);
  // The default-button bits hold a zero-based index times 0x100. MB_YESNO with MB_DEFBUTTON2
  // (0x100) gives index 1, IDNO; MB_DEFBUTTON3 gives 2, past that row, so the first button
  // answers.
  const std::size_t index = (style & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  MessageBoxSink& sink = Sink();
  std::lock_guard lock(sink.mutex);
  // After the swap the parameter holds the previous handler, which the caller can put back later;
  // installing an empty one restores the default answers.
  std::swap(sink.handler, handler);
  return handler;
}

std::vector<MessageBoxRecord> RecordedMessageBoxes() {
  MessageBoxSink& sink = Sink();
  std::lock_guard lock(sink.mutex);
  return sink.boxes;
}

void ClearRecordedMessageBoxes() {
  MessageBoxSink& sink = Sink();
  std::lock_guard lock(sink.mutex);
  sink.boxes.clear();
}

}  // namespace win32

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  win32::MessageBoxRecord box;
  box.owner = owner;
  box.caption = caption ? caption : "Error";
  box.text = text ? text : "";
  box.style = style;
  std::fprintf(stderr, "[message box] %s: %s (style 0x%X)\n", box.caption.c_str(), box.text.c_str(), style);

  win32::MessageBoxSink& sink = win32::Sink();
  win32::MessageBoxHandler handler;
  {
    std::lock_guard lock(sink.mutex);
    // A copy, so another thread can replace the handler while this one runs.
    handler = sink.handler;
  }
  // The handler may wait for a person: it runs without the lock held.
  box.answer = handler ? handler(box) : win32::DefaultMessageBoxAnswer(style);

  std::lock_guard lock(sink.mutex);
  // Stored once the answer is known, so boxes are listed in the order they were answered, not
  // opened.
  sink.boxes.push_back(box);
  return box.answer;
}
