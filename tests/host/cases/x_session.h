// A private X server for display tests, and what a test does with it.
//
// PrivateXServer starts Xvfb on a display number the server picks itself
// (-displayfd), so tests running at the same time never share a screen, and
// stops it when destroyed. Programs are started with an argument vector,
// never through a shell.
#pragma once

#include <sys/types.h>

#ifndef DUOPANEL_HAVE_XFIXES
#define DUOPANEL_HAVE_XFIXES 0
#endif

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace duopanel::test {

// The full path of a program on PATH, if there is one.
std::optional<std::string> FindProgram(const std::string& name);

class PrivateXServer {
 public:
  // Starts Xvfb with one screen of `geometry` ("1024x768x24"). Check
  // Running() afterwards; Problem() says why not.
  explicit PrivateXServer(const std::string& geometry);
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  bool Running() const { return !display_.empty(); }
  const std::string& Problem() const { return problem_; }
  // ":N"
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string problem_;
};

// A program on the private display with a pipe to its stdin and one from its
// stdout; closing its stdin (destruction) asks it to end.
class ChildProgram {
 public:
  ChildProgram(const std::string& path, const std::vector<std::string>& arguments,
               const std::string& display);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  // The next line of its output, or nothing when it ended or stayed silent
  // for `seconds`.
  std::optional<std::string> ReadLine(double seconds);
  // Everything it writes until it ends (or is silent for `seconds`).
  std::string ReadRest(double seconds);

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  std::string pending_;
};

// The whole screen as 0x00RRGGBB, taken with ImageMagick's import.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
std::optional<Screenshot> TakeScreenshot(const std::string& display, std::string* problem);

// Whether CursorVisible can look at the cursor at all.
constexpr bool kCanSeeCursor = DUOPANEL_HAVE_XFIXES;

// Real pointer input on the display: the pointer moves there (X sends the
// windows their crossing and motion events) and, for a click, the window
// under it gets a press and a release of the left button.
bool MovePointer(const std::string& display, int x, int y);
bool ClickLeft(const std::string& display, int x, int y);

// Gives the keyboard focus to the top-level window titled `title` and
// presses and releases the key of `keysym` (an X keysym, XK_Return = 0xFF0D,
// XK_Escape = 0xFF1B) in it. False when no such window shows.
bool PressKeyInWindow(const std::string& display, const std::string& title, unsigned long keysym);

// A plain X window of the test's own that takes the keyboard focus while it
// lives, as another program's window would.
class ForeignFocus {
 public:
  explicit ForeignFocus(const std::string& display);
  ~ForeignFocus();
  ForeignFocus(const ForeignFocus&) = delete;
  ForeignFocus& operator=(const ForeignFocus&) = delete;
  bool Holds() const { return window_ != 0; }

 private:
  void* display_ = nullptr;  // Display*
  unsigned long window_ = 0;
};

// Whether the cursor X shows now has any visible pixel; nothing when the
// display cannot tell (no XFixes).
std::optional<bool> CursorVisible(const std::string& display);

}  // namespace duopanel::test
