// Keys and double clicks on a real X display: this test program runs itself
// again on a private Xvfb as a probe (the disabled case below) that shows a
// control in a host window and reports the control's events on stdout; the
// test clicks, types and double-clicks there with real X events and reads
// the reports.
#include <gtest/gtest.h>

#include <vcl/application.h>
#include <vcl/custom_control.h>
#include <win32/window.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/control_view.h"
#include "host/host_session.h"
#include "x_session.h"

// Under LeakSanitizer: fontconfig keeps its caches until the process ends;
// they are the library's, not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using duopanel::test::ChildProgram;
using duopanel::test::PrivateXServer;

constexpr const char* kProbeTitle = "key probe";
constexpr unsigned long kKeysymA = 0x61;  // XK_a

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// A control that reports its keyboard and click events.
class TReportingControl : public TCustomControl {
 public:
  explicit TReportingControl(TComponent* owner) : TCustomControl(owner) {
    OnEnter = [](TObject*) { Say("enter"); };
    OnKeyDown = [](TObject*, WORD& key, TShiftState) { Say("keydown " + std::to_string(key)); };
    OnKeyPress = [](TObject*, char& key) { Say("keypress " + std::to_string(static_cast<int>(key))); };
    OnClick = [](TObject*) { Say("click"); };
    OnDblClick = [](TObject*) { Say("dblclick"); };
  }

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(ClientRect());
  }
};

struct KeyProbe {
  std::unique_ptr<Fl_Double_Window> window;
  host::ControlView* view = nullptr;
  std::unique_ptr<TReportingControl> control;
  bool ready = false;
};

// "ready <left> <top>" once the window shows the control.
void ReportReady(void* data) {
  auto* probe = static_cast<KeyProbe*>(data);
  if (!probe->ready && probe->window->shown() && probe->view->Frame().width > 0) {
    probe->ready = true;
    Fl::flush();
    const RECT r = probe->view->ScreenRect();
    Say("ready " + std::to_string(r.left) + " " + std::to_string(r.top));
    return;
  }
  Fl::repeat_timeout(0.02, &ReportReady, data);
}

// The test closes our stdin to end us.
void StdinReadable(FL_SOCKET fd, void* data) {
  char buffer[64];
  if (read(fd, buffer, sizeof buffer) > 0) return;
  Fl::remove_fd(fd);
  static_cast<KeyProbe*>(data)->window->hide();
}

// The probe: runs only when the test below starts this program for it.
TEST(KeyProbe, DISABLED_ShowsAReportingControl) {
  std::string problem;
  std::unique_ptr<host::HostSession> session = host::HostSession::Open(&problem);
  ASSERT_TRUE(session) << problem;
  KeyProbe probe;
  probe.window = std::make_unique<Fl_Double_Window>(40, 60, 300, 200, kProbeTitle);
  probe.view = new host::ControlView(20, 20, 200, 120);
  probe.window->end();
  probe.control = std::make_unique<TReportingControl>(nullptr);
  probe.view->SetControl(probe.control.get());
  probe.window->show();
  Fl::add_timeout(0.02, &ReportReady, &probe);
  Fl::add_fd(STDIN_FILENO, FL_READ, &StdinReadable, &probe);
  session->Run();
  Fl::remove_timeout(&ReportReady, &probe);
  probe.window.reset();
  probe.control.reset();
}

class KeysOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<PrivateXServer>("1024x768x24");
    if (!server->Running()) GTEST_SKIP() << server->Problem();
    probe = std::make_unique<ChildProgram>(
        "/proc/self/exe",
        std::vector<std::string>{"--gtest_filter=KeyProbe.DISABLED_ShowsAReportingControl",
                                 "--gtest_also_run_disabled_tests"},
        server->Display());
    ASSERT_TRUE(probe->Started());
    const std::optional<std::string> ready = Next("ready ");
    ASSERT_TRUE(ready) << "the probe never showed its window";
    ASSERT_EQ(std::sscanf(ready->c_str(), "ready %d %d", &left, &top), 2) << *ready;
  }
  void TearDown() override {
    probe.reset();
    server.reset();
  }

  // The probe's next line that starts with `prefix`; the lines of its test
  // framework and other reports are skipped.
  std::optional<std::string> Next(const std::string& prefix) {
    while (auto line = probe->ReadLine(20))
      if (line->rfind(prefix, 0) == 0) return line;
    return std::nullopt;
  }

  std::unique_ptr<PrivateXServer> server;
  std::unique_ptr<ChildProgram> probe;
  int left = 0;
  int top = 0;
};

TEST_F(KeysOnDisplay, AClickThenAKeyAndADoubleClickReachTheControl) {
  const std::string& display = server->Display();
  ASSERT_TRUE(duopanel::test::ClickLeft(display, left + 30, top + 30));
  ASSERT_EQ(Next("enter"), std::optional<std::string>("enter")) << "the click gave the control no focus";
  EXPECT_EQ(Next("click"), std::optional<std::string>("click"));
  ASSERT_TRUE(duopanel::test::PressKeyInWindow(display, kProbeTitle, kKeysymA));
  EXPECT_EQ(Next("keydown"), std::optional<std::string>("keydown " + std::to_string('A')));
  EXPECT_EQ(Next("keypress"), std::optional<std::string>("keypress " + std::to_string('a')));
  // Away from the first click, so that only the pair's own presses pair.
  ASSERT_TRUE(duopanel::test::ClickLeft(display, left + 120, top + 60));
  ASSERT_TRUE(duopanel::test::ClickLeft(display, left + 120, top + 60));
  EXPECT_EQ(Next("dblclick"), std::optional<std::string>("dblclick"));
}

}  // namespace
