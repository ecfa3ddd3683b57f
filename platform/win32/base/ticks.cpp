// The tick count, the performance counter and Sleep on CLOCK_MONOTONIC.
#include <win32/ticks.h>

#include <cerrno>
#include <ctime>
#include <sched.h>
#include <unistd.h>

namespace {

std::uint64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace

ULONGLONG GetTickCount64() { return MonotonicNanoseconds() / 1'000'000u; }

// The cast keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days. An
// unsigned difference of two counts stays right across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) return FALSE;
  count->QuadPart = static_cast<LONGLONG>(MonotonicNanoseconds());
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) return FALSE;
  // One count is one nanosecond, the unit QueryPerformanceCounter stores; the two must change
  // together.
  frequency->QuadPart = 1'000'000'000;
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  if (milliseconds == INFINITE) {
    // pause returns whenever a signal handler has run, so the loop is what makes the wait endless.
    for (;;) pause();
  }
  // An absolute deadline, so that signals interrupting the sleep do not
  // stretch it.
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000L;
  // clock_nanosleep rejects nanoseconds of a full second or more. Sleeping 1500 ms from x.7 s
  // gives 1.2 billion here, carried as one second; both parts are below a second, so one carry is
  // enough.
  if (deadline.tv_nsec >= 1'000'000'000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1'000'000'000L;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}
