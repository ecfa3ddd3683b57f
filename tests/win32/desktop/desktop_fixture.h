// A small screen, a window class whose procedure records every message, and
// a leak check after each test.
#pragma once

#include <win32/desktop_counts.h>
#include <win32/gdi.h>
#include <win32/gdi_device.h>
#include <win32/messages.h>
#include <win32/paint.h>
#include <win32/screen.h>
#include <win32/window.h>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace desktop_test {

struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// What the recording procedure does: log, then let the test's handler answer
// or fall back to DefWindowProcA.
class Recorder {
 public:
  using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  static Recorder& Get() {
    static Recorder recorder;
    return recorder;
  }
  void Reset() {
    std::lock_guard lock(mutex_);
    log_.clear();
    handler_ = nullptr;
  }
  void SetHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }
  std::vector<Logged> Log() {
    std::lock_guard lock(mutex_);
    return log_;
  }
  // The messages of `numbers` that were logged, in order, as (window, number).
  std::vector<std::pair<HWND, UINT>> Only(std::initializer_list<UINT> numbers) {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Logged& l : Log())
      for (UINT n : numbers)
        if (l.message == n) out.emplace_back(l.hwnd, l.message);
    return out;
  }

  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorder& r = Get();
    Handler handler;
    {
      std::lock_guard lock(r.mutex_);
      r.log_.push_back({hwnd, message, wParam, lParam});
      handler = r.handler_;
    }
    if (handler)
      if (auto answer = handler(hwnd, message, wParam, lParam)) return *answer;
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

 private:
  std::mutex mutex_;
  std::vector<Logged> log_;
  Handler handler_;
};

inline constexpr const char* kClassName = "DesktopTestWindow";

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUpScreen(win32::ScreenMode{160, 120, 32, 400, 300}); }

  void SetUpScreen(const win32::ScreenMode& mode) {
    ASSERT_TRUE(win32::ResetScreen(mode));
    Recorder::Get().Reset();
    windowsBefore_ = win32::LiveWindowCount();
    dcsBefore_ = win32::OpenWindowDcCount();
    WNDCLASSA wc{};
    wc.lpfnWndProc = Recorder::Proc;
    wc.lpszClassName = kClassName;
    wc.cbWndExtra = 16;
    RegisterClassA(&wc);  // may exist from an earlier test
    DrainQueue();
  }

  void TearDown() override {
    for (HWND hwnd : created_) DestroyWindow(hwnd);
    Recorder::Get().Reset();
    EXPECT_EQ(win32::LiveWindowCount(), windowsBefore_) << "windows leaked";
    EXPECT_EQ(win32::OpenWindowDcCount(), dcsBefore_) << "window DCs leaked";
  }

  HWND Create(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, LPCSTR title = "",
              DWORD exStyle = 0) {
    HWND hwnd = CreateWindowExA(exStyle, kClassName, title, style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    created_.push_back(hwnd);
    return hwnd;
  }

  // Handles everything queued now, paints included; stops once the queue is
  // empty.
  static void DrainQueue() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  // Fills `r` (logical coordinates of the DC) with a solid colour.
  static void FillWithColor(HDC hdc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
  }

  // Fills a window's client area through GetDC (the whole screen for null).
  static void FillThroughDc(HWND hwnd, COLORREF color, RECT r = {-1000, -1000, 10000, 10000}) {
    HDC hdc = GetDC(hwnd);
    ASSERT_NE(hdc, nullptr);
    FillWithColor(hdc, r, color);
    ReleaseDC(hwnd, hdc);
  }

  // The colour of a screen pixel.
  static COLORREF ScreenPixel(int x, int y) {
    auto screen = win32::GetScreenBuffer();
    std::lock_guard lock(screen->mutex);
    return win32::PixelToColor(win32::ReadPixel(*screen, x, y), *screen);
  }

  static void ClearScreen() { FillThroughDc(nullptr, RGB(0, 0, 0)); }

 private:
  std::vector<HWND> created_;
  std::size_t windowsBefore_ = 0;
  std::size_t dcsBefore_ = 0;
};

}  // namespace desktop_test
