// The adapter's blit engines: a few threads that move the rows of one large
// copy at once, as a display card's copy engines do, so that a blit of a
// whole screen is not held to what one core can move.
//
// The caller of RunBands holds whatever locks guard the memory the bands
// touch; the engines work under the caller's locks, and RunBands returns
// only once every band is done, so that everything an engine wrote is seen
// by the caller afterwards. The engines start on first use and live as long
// as the process; they wait idle between copies. RunBands may be called
// from any thread; while the engines serve one caller, another one runs its
// bands itself. A band must not call RunBands.
#pragma once

#include <functional>

namespace ddraw::blit {

// How many bands RunBands runs at once: the calling thread and the engines.
int BandsAtOnce();

// Runs band(0) .. band(count - 1), each exactly once, spread over the
// calling thread and the engines; returns when all are done.
void RunBands(int count, const std::function<void(int)>& band);

}  // namespace ddraw::blit
