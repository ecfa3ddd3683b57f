// A window of this process in the driver's place: it has the driver's class
// and (unless told otherwise) its title, records every command it is sent
// and answers TRUE, so that a test sees exactly what the link sends.
#pragma once

#include <win32/messages.h>
#include <win32/types.h>

#include <ostream>
#include <vector>

namespace glasses_test {

struct RecordedCommand {
  ULONG_PTR code = 0;
  std::vector<BYTE> data;
  friend bool operator==(const RecordedCommand&, const RecordedCommand&) = default;
};

void PrintTo(const RecordedCommand& command, std::ostream* out);

class RecordingWindow {
 public:
  explicit RecordingWindow(const char* title);
  ~RecordingWindow();
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  const std::vector<RecordedCommand>& Commands() const { return commands_; }
  void Clear() { commands_.clear(); }

 private:
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  std::vector<RecordedCommand> commands_;
};

}  // namespace glasses_test
