// The one lock over DirectDraw's bookkeeping.
//
// Everything DirectDraw records about its objects (attachments, palettes and
// clippers of surfaces, lock and DC state, loss, overlay placement, the
// cooperative level) changes only while this mutex is held. Pixels are not
// guarded by it: they follow the PixelBuffer rule (the buffer's own mutex
// for the length of one operation). The order is always bookkeeping first,
// then pixel buffers; no code takes the bookkeeping lock while it holds a
// buffer's mutex, and none calls into the desktop or GDI window code while
// holding it.
#pragma once

#include <condition_variable>
#include <mutex>

namespace ddraw {

std::mutex& Bookkeeping();
// Signalled whenever a blit that was in flight on some surface ends, so that
// Lock can wait for the surface to be idle.
std::condition_variable& BlitsFinished();

}  // namespace ddraw
