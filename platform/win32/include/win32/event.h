// Events: manual- or auto-reset, optionally named.
//
// A named event is shared with every process of the same user that opens the
// name (the video-synchronisation source signals the flip events this way).
// Names are case-sensitive; "Global\" and "Local\" prefixes name the same
// objects as the bare name. A name may hold any characters, but no more than
// 240 once characters outside letters, digits, '-', '_' and '.' are
// spelled out as %XX (ERROR_FILENAME_EXCED_RANGE).
#pragma once

#include <win32/kernel.h>

#define EVENT_MODIFY_STATE 0x0002
#define EVENT_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3)

// After creating an event of an existing name, GetLastError is
// ERROR_ALREADY_EXISTS and the handle refers to the existing event (the
// reset mode and initial state given here are then ignored); otherwise it is
// ERROR_SUCCESS.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);

// Opens an existing named event with the given rights (EVENT_ALL_ACCESS,
// SYNCHRONIZE to wait, EVENT_MODIFY_STATE to set and reset); null with
// ERROR_FILE_NOT_FOUND when no event has that name.
HANDLE OpenEventA(DWORD access, BOOL inherit, LPCSTR name);

BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Releases the threads waiting now (all of them for a manual-reset event,
// one for an auto-reset event) and leaves the event not signalled.
BOOL PulseEvent(HANDLE event);
