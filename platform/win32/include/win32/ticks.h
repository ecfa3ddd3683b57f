// Time: the millisecond tick count, the performance counter and sleeping.
#pragma once

#include <win32/types.h>

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;

#ifndef INFINITE
#define INFINITE 0xFFFFFFFF
#endif

// Milliseconds of a monotonic clock that starts near the machine's boot; the
// 32-bit count wraps after 49.7 days, the 64-bit one does not.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// A monotonic counter in nanoseconds: the frequency is 1,000,000,000.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Sleeps at least `milliseconds`; 0 yields the processor; INFINITE never
// returns.
void Sleep(DWORD milliseconds);
