#include "host/message_pump.h"

#include <FL/Fl.H>
#include <vcl/application.h>

namespace host {

MessagePump::MessagePump(double periodSeconds) : period_(periodSeconds) {
  Fl::add_timeout(period_, &MessagePump::Tick, this);
}

MessagePump::~MessagePump() { Fl::remove_timeout(&MessagePump::Tick, this); }

void MessagePump::Step() {
  if (!Application->Terminated()) Application->ProcessMessages();
}

void MessagePump::Tick(void* data) {
  auto* pump = static_cast<MessagePump*>(data);
  // Scheduled before the step: a modal dialog opened inside it runs FLTK's
  // loop, which must find the next tick waiting.
  Fl::repeat_timeout(pump->period_, &MessagePump::Tick, data);
  Step();
}

int RunEventLoop() {
  while (!Application->Terminated() && Fl::first_window()) Fl::wait(1e20);
  return 0;
}

}  // namespace host
