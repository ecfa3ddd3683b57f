// TTimer: calls OnTimer every Interval milliseconds while Enabled.
//
// The timer lives in the queue of the thread that created it: it fires when
// that thread's message loop runs (Application->ProcessMessages and
// friends). It does not run in design mode; without a handler it runs and
// does nothing.
#pragma once

#include "vcl/component.h"
#include "vcl/events.h"
#include "win32/types.h"

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned milliseconds);

  TNotifyEvent OnTimer;

 protected:
  virtual void Timer();
  void Loaded() override;

 private:
  void UpdateTimer();
  static void Fired(HWND window, UINT message, UINT_PTR id, DWORD time);

  bool enabled_ = true;
  unsigned interval_ = 1000;
  UINT_PTR id_ = 0;
};
