/*
 * Runs the main thread's message loop, mixing window messages with the calls other threads queue
 * through Synchronize. Run repeats HandleMessage, which does one thing per round: queued calls
 * first, else one message, else idling. ProcessMessages instead works until both sources are empty
 * and then returns. Both loops stop on terminated_, set by Terminate or by a WM_QUIT taken from
 * the queue. What a message handler or OnIdle throws goes to HandleException.
 */
#include "vcl/application.h"

#include "vcl/thread.h"
#include "win32/message_box.h"
#include "win32/thread.h"
#include "win32/window.h"

namespace {

constexpr const char* kWindowClass = "TApplication";

LRESULT ApplicationWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() {
  if (handle_) DestroyWindow(handle_);
}

HWND TApplication::Handle() {
  if (!handle_) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &ApplicationWindowProc;
    windowClass.lpszClassName = kWindowClass;
    WNDCLASSA existing{};
    if (!GetClassInfoA(nullptr, kWindowClass, &existing)) RegisterClassA(&windowClass);
    handle_ = CreateWindowExA(WS_EX_TOOLWINDOW, kWindowClass, title_.c_str(), WS_POPUP, 0, 0, 0, 0,
                              nullptr, nullptr, nullptr, nullptr);
  }
  return handle_;
}

void TApplication::ConnectMainThread() {
  // The thread id captured below is the caller's, so another thread must not connect; its call
  // leaves the flag unset and the main thread can still do it later.
  if (main_thread_connected_ || !TThread::IsMainThread()) return;
  main_thread_connected_ = true;
  // Another thread's Synchronize wakes a main thread that waits for
  // messages.
  const DWORD mainThread = GetCurrentThreadId();
  // WM_NULL has no effect when dispatched; its arrival ends WaitMessage, and the next round runs
  // the queued call.
  TThread::SetWakeMainThread([mainThread] { PostThreadMessageA(mainThread, WM_NULL, 0, 0); });
}

bool TApplication::ProcessMessage() {
  MSG msg{};
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  try {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  } catch (...) {
    HandleException(this);
  }
  return true;
}

void TApplication::ProcessMessages() {
  ConnectMainThread();
  while (!terminated_) {
    const bool synchronized = TThread::CheckSynchronize();
    // Stops only after a pass that found neither a message nor a queued call, since either may
    // have produced more of the other.
    if (!ProcessMessage() && !synchronized) break;
  }
}

void TApplication::HandleMessage() {
  ConnectMainThread();
  if (TThread::CheckSynchronize()) return;
  if (!ProcessMessage()) Idle();
}

void TApplication::Idle() {
  // Without a handler the thread sleeps; a handler that clears done is called again as soon as the
  // queue is empty.
  bool done = true;
  if (OnIdle) {
    try {
      OnIdle(this, done);
    } catch (...) {
      HandleException(this);
    }
  }
  if (done && !terminated_) WaitMessage();
}

void TApplication::Run() {
  ConnectMainThread();
  while (!terminated_) HandleMessage();
}

void TApplication::Terminate() {
  terminated_ = true;
  PostQuitMessage(0);
}

void TApplication::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  const TNotifyEvent& handler = active ? OnActivate : OnDeactivate;
  if (handler) handler(this);
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, UINT flags) {
  return MessageBoxA(handle_, text.c_str(), caption.c_str(), flags);
}

void TApplication::HandleException(TObject* sender) {
  try {
    // Rethrows the exception being handled to sort it by type, so this may only be called from
    // inside a catch block.
    throw;
  } catch (const Exception& error) {
    if (OnException)
      OnException(sender, error);
    else
      ShowException(error);
  } catch (const std::exception& error) {
    const Exception wrapped(error.what());
    if (OnException)
      OnException(sender, wrapped);
    else
      ShowException(wrapped);
  } catch (...) {
    const Exception unknown("Unknown exception");
    if (OnException)
      OnException(sender, unknown);
    else
      ShowException(unknown);
  }
}

void TApplication::ShowException(const Exception& error) {
  AnsiString message = error.Message();
  if (!message.empty() && message.back() != '.') message += '.';
  MessageBox(message, title_, MB_OK | MB_ICONSTOP);
}

TApplication* const Application = new TApplication(nullptr);
