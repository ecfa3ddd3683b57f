// Event types: closures bound to an object's method or to any callable.
//
// An event is a std::function; an unassigned event is empty and is not
// called. Handlers are wired either with a lambda or, for a method of the
// handling object, with BindEvent:
//
//   timer->OnTimer = BindEvent(this, &TStereoControl::OnTimer);
#pragma once

#include <functional>

#include "vcl/set.h"

class TObject;

using TNotifyEvent = std::function<void(TObject* sender)>;

// Mouse buttons and the keys and buttons held during a mouse event.
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateFlag>;

using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

// A closure calling `method` on `object` with the event's arguments.
template <class C, class R, class... Args>
std::function<R(Args...)> BindEvent(C* object, R (C::*method)(Args...)) {
  return [object, method](Args... args) -> R { return (object->*method)(args...); };
}
