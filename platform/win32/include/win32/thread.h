// Threads: identities, waitable thread handles and priorities.
//
// A thread's priority is requested relative to its process's priority class
// and always reads back as requested. It is applied as the thread's nice
// value as far as the user may (raising it needs privileges; without them
// the request is still kept and reported as done). Real-time scheduling is
// never used: a time-critical thread that spins would otherwise starve the
// machine.
#pragma once

#include <win32/kernel.h>

#include <cstddef>

using SIZE_T = std::size_t;

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

#define THREAD_TERMINATE 0x0001
#define THREAD_SUSPEND_RESUME 0x0002
#define THREAD_QUERY_INFORMATION 0x0040
#define THREAD_SET_INFORMATION 0x0020
#define THREAD_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0xFFFF)

#define STILL_ACTIVE 259
#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

// Starts `start(parameter)` on a new thread. The handle is signalled when
// the function returns; its result is the exit code. CREATE_SUSPENDED is not
// offered (ERROR_NOT_SUPPORTED).
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);

// A pseudo handle that always means the calling thread; it need not be
// closed. DuplicateHandle turns it into a real one.
HANDLE GetCurrentThread();

// The system-wide id of the calling thread (its Linux thread id).
DWORD GetCurrentThreadId();

// A handle to a thread of this process that the layer knows: one started by
// CreateThread or one that has called GetCurrentThreadId or any priority
// function. Other ids fail with ERROR_INVALID_PARAMETER.
HANDLE OpenThread(DWORD access, BOOL inherit, DWORD threadId);

BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);

// STILL_ACTIVE until the thread's function returned, then its result. Only
// for threads started by CreateThread.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
