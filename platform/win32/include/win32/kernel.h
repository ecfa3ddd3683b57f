// Kernel object handles and waiting on them.
//
// Events, threads (and any other object a module puts behind a HANDLE, see
// kernel_object.h) are closed with CloseHandle and waited on with
// WaitForSingleObject / WaitForMultipleObjects. Waits honour their time-outs
// exactly: a wait times out only once the whole interval has passed, and an
// object that is signalled in time is never missed.
#pragma once

#include <win32/types.h>

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;  // ignored: objects are private to the user
  BOOL bInheritHandle;          // ignored: handles are never inherited
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

#ifndef INFINITE
#define INFINITE 0xFFFFFFFF
#endif

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

// Access rights every kernel object knows.
#define DELETE 0x00010000
#define READ_CONTROL 0x00020000
#define SYNCHRONIZE 0x00100000
#define STANDARD_RIGHTS_REQUIRED 0x000F0000

#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002

BOOL CloseHandle(HANDLE object);

// Only within this process: both process handles must be GetCurrentProcess().
// Duplicating GetCurrentThread() gives a real handle to the calling thread.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options);

// WAIT_OBJECT_0 when the object is (or becomes) signalled within
// `milliseconds`, WAIT_TIMEOUT when not, WAIT_FAILED (see GetLastError) for a
// handle that cannot be waited on. Waiting takes an auto-reset event's
// signal.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

// With `waitAll`, waits until all objects are signalled at once and takes
// all their signals together; otherwise returns WAIT_OBJECT_0 + i for the
// lowest-numbered signalled object i and takes only its signal. At most
// MAXIMUM_WAIT_OBJECTS handles; waiting for all of a list that names one
// object twice fails with ERROR_INVALID_PARAMETER.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);
