// host_display_probe: a host window with a control that paints a known
// pattern, for the display test to photograph.
//
// The window sits at (40, 60) with a ControlView at (50, 40), 240 x 160, in
// it and a colour grid beside it. The control paints four quadrants (red top
// left, lime top right, blue bottom left, yellow bottom right) and a white
// 10 x 10 square centred on every left click it gets. Its cursor is the
// cross over its left half and none over its right half, as a control that
// draws its own cursor hides the system's. The probe reports on
// stdout, once each is on the screen:
//   ready <left> <top> <width> <height> screen <width> <height> <bits>
//   clicked <client x> <client y>
// and ends when its stdin closes.
//
// With --message-box STYLE the control, once ready, is sent a message on
// which it asks MessageBoxA(STYLE) (caption "Probe") from inside the message
// loop, and reports
//   asking
//   answer <id>
//
// With --report-activation it also reports each change of the application's
// activation ("activated", "deactivated"), in any order with the lines above.
#include <vcl/application.h>
#include <vcl/custom_control.h>
#include <win32/message_box.h>
#include <win32/screen.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/color_grid.h"
#include "host/control_view.h"
#include "host/host_session.h"

namespace {

constexpr UINT kAskMessage = WM_USER + 1;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;

class TQuadrantControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<TPoint> clicks;
  UINT boxStyle = 0;

 protected:
  void Paint() override {
    const int w = ClientWidth(), h = ClientHeight();
    Fill(TRect{0, 0, w / 2, h / 2}, clRed);
    Fill(TRect{w / 2, 0, w, h / 2}, clLime);
    Fill(TRect{0, h / 2, w / 2, h}, clBlue);
    Fill(TRect{w / 2, h / 2, w, h}, clYellow);
    for (const TPoint& p : clicks) Fill(TRect{p.x - 5, p.y - 5, p.x + 5, p.y + 5}, clWhite);
  }
  void MouseMove(TShiftState shift, int x, int y) override {
    SetCursor(x < ClientWidth() / 2 ? crCross : crNone);
    TCustomControl::MouseMove(shift, x, y);
  }
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    clicks.push_back(TPoint{x, y});
    Invalidate();
  }

  void WndProc(TMessage& message) override {
    if (message.Msg != kAskMessage) {
      TCustomControl::WndProc(message);
      return;
    }
    const int answer = MessageBoxA(Handle(), "Probe question", "Probe", boxStyle);
    std::printf("answer %d\n", answer);
    std::fflush(stdout);
  }

 private:
  void Fill(const TRect& r, TColor color) {
    Canvas()->Brush()->SetColor(color);
    Canvas()->FillRect(r);
  }
};

struct Probe {
  std::unique_ptr<Fl_Double_Window> window;
  host::ControlView* view = nullptr;
  std::unique_ptr<TQuadrantControl> control;
  bool askBox = false;
  bool readyReported = false;
  std::size_t clicksReported = 0;
};

// The frame on the real screen shows `pixel` at a client point of the
// control, and nothing is waiting to be drawn.
bool ShownOnScreen(const Probe& probe, TPoint at, std::uint32_t pixel) {
  const win32::ScanOutImage& frame = probe.view->Frame();
  if (at.x < 0 || at.y < 0 || at.x >= frame.width || at.y >= frame.height) return false;
  if (frame.At(at.x, at.y) != pixel || probe.view->damage()) return false;
  Fl::flush();
  XSync(fl_display, False);
  return true;
}

void Report(void* data) {
  auto* probe = static_cast<Probe*>(data);
  if (!probe->readyReported && probe->window->shown() && ShownOnScreen(*probe, TPoint{2, 2}, kRed)) {
    const RECT r = probe->view->ScreenRect();
    const win32::ScreenMode mode = win32::GetScreenMode();
    std::printf("ready %ld %ld %ld %ld screen %d %d %d\n", static_cast<long>(r.left),
                static_cast<long>(r.top), static_cast<long>(r.right - r.left),
                static_cast<long>(r.bottom - r.top), mode.width, mode.height, mode.bitsPerPixel);
    std::fflush(stdout);
    probe->readyReported = true;
    if (probe->askBox) {
      std::printf("asking\n");
      std::fflush(stdout);
      PostMessageA(probe->control->Handle(), kAskMessage, 0, 0);
    }
  }
  while (probe->clicksReported < probe->control->clicks.size() &&
         ShownOnScreen(*probe, probe->control->clicks[probe->clicksReported], kWhite)) {
    const TPoint p = probe->control->clicks[probe->clicksReported++];
    std::printf("clicked %ld %ld\n", static_cast<long>(p.x), static_cast<long>(p.y));
    std::fflush(stdout);
  }
  Fl::repeat_timeout(0.02, &Report, data);
}

// The test closes our stdin to end us.
void StdinReadable(FL_SOCKET fd, void* data) {
  char buffer[64];
  if (read(fd, buffer, sizeof buffer) > 0) return;
  Fl::remove_fd(fd);
  static_cast<Probe*>(data)->window->hide();
}

}  // namespace

// Under LeakSanitizer: fontconfig keeps its caches until the process ends;
// they are the library's, not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  std::string problem;
  std::unique_ptr<host::HostSession> session = host::HostSession::Open(&problem);
  if (!session) {
    std::fprintf(stderr, "host_display_probe: %s\n", problem.c_str());
    return 2;
  }
  Probe probe;
  probe.window = std::make_unique<Fl_Double_Window>(40, 60, 420, 260, "host display probe");
  probe.view = new host::ControlView(50, 40, 240, 160);
  auto* grid = new host::ColorGrid(310, 40, 80, 80);
  grid->SetForegroundIndex(9);
  probe.window->end();
  probe.control = std::make_unique<TQuadrantControl>(nullptr);
  if (argc == 3 && std::string(argv[1]) == "--message-box") {
    probe.askBox = true;
    probe.control->boxStyle = static_cast<UINT>(std::strtoul(argv[2], nullptr, 0));
  }
  if (argc == 2 && std::string(argv[1]) == "--report-activation") {
    auto say = [](const char* line) {
      return [line](TObject*) {
        std::printf("%s\n", line);
        std::fflush(stdout);
      };
    };
    Application->OnActivate = say("activated");
    Application->OnDeactivate = say("deactivated");
  }
  probe.view->SetControl(probe.control.get());
  probe.window->show();

  Fl::add_timeout(0.02, &Report, &probe);
  Fl::add_fd(STDIN_FILENO, FL_READ, &StdinReadable, &probe);
  const int code = session->Run();
  Fl::remove_timeout(&Report, &probe);
  probe.window.reset();
  probe.control.reset();
  return code;
}
