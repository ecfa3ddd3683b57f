// TApplication: the program's message loop and its top-level services.
//
// The loop reads the main thread's queue: posted and input messages, window
// paints and timers, and the Synchronize calls of other threads. Tests drive
// it step by step:
//   ProcessMessages()  handles everything pending now and returns (never waits);
//   HandleMessage()    handles one message, or when there is none runs the idle
//                      step and waits for the next;
//   Run()              loops HandleMessage until Terminate.
// An exception that leaves a message handler is shown by HandleException
// (OnException, or a message box with the exception's message) and the loop
// goes on.
#pragma once

#include <functional>

#include "vcl/component.h"
#include "vcl/events.h"
#include "vcl/exceptions.h"
#include "win32/messages.h"

using TIdleEvent = std::function<void(TObject* sender, bool& done)>;
using TExceptionEvent = std::function<void(TObject* sender, const Exception& error)>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  // The application's hidden window (made on first use).
  HWND Handle();
  void Initialize() {}

  void Run();
  void ProcessMessages();
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return terminated_; }

  int MessageBox(const AnsiString& text, const AnsiString& caption, UINT flags = 0);
  // Shows the exception being handled (call from a catch block).
  void HandleException(TObject* sender);
  void ShowException(const Exception& error);

  // Whether the program has the user's focus. The desktop knows no
  // activation, so the host window reports it; OnActivate and OnDeactivate
  // fire on each change.
  bool Active() const { return active_; }
  void SetActive(bool active);

  const AnsiString& Title() const { return title_; }
  void SetTitle(const AnsiString& title) { title_ = title; }

  TIdleEvent OnIdle;
  TExceptionEvent OnException;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

 private:
  // Handles one queued message; false when there was none.
  bool ProcessMessage();
  void Idle();
  void ConnectMainThread();

  HWND handle_ = nullptr;
  bool terminated_ = false;
  bool active_ = false;
  bool main_thread_connected_ = false;
  AnsiString title_ = "duopanel";
};

extern TApplication* const Application;
