// The flip-rate measurement: eye images shown per second, counted by the
// flip thread and measured on the control's thread.
#pragma once

#include <win32/types.h>

#include <atomic>

// One measurement step at tick `now` (milliseconds). The first step starts
// the measurement; a step that finds more than 100 images counted since
// then sets `frequency` to images x 1000 / elapsed milliseconds (the
// elapsed time taken as an unsigned 32-bit difference, so a wrapped tick
// count measures right, truncated toward zero) and starts a new
// measurement. When no millisecond has elapsed, nothing is measured and the
// count goes on. Images the flip thread counts during the step are kept for
// the next measurement.
void MeasureFlipRate(std::atomic<int>& flipCount, unsigned& flipTicks, int& frequency, DWORD now);
