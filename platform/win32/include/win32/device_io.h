// Devices opened by name and driven with control codes: CreateFileA on
// "\\.\NAME", DeviceIoControl, and CloseHandle on the handle.
//
// A device is whatever a program registered under its name (devices.h):
// in this process, or in another process that shares it. Only device names
// are opened here; any other name fails with ERROR_FILE_NOT_FOUND. Names
// compare without regard to case.
//
// Opening: `access` and `share` are passed over (a device decides who may
// open it); the disposition may be 0 or OPEN_EXISTING; FILE_FLAG_OVERLAPPED
// is accepted, and every control call completes before it returns (with an
// OVERLAPPED record given, its event is set when the call is done).
#pragma once

#include <win32/kernel.h>

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define OPEN_EXISTING 3u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_FLAG_OVERLAPPED 0x40000000u

struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

// A handle to the device, or INVALID_HANDLE_VALUE with GetLastError:
// ERROR_FILE_NOT_FOUND for a name no device has, ERROR_INVALID_PARAMETER
// for another disposition, ERROR_ACCESS_DENIED when the device refused.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);

// Sends control code `code` with `inSize` bytes of `in` and room for
// `outSize` bytes in `out`; *returned receives how many were written there.
// FALSE with GetLastError on failure: ERROR_INVALID_HANDLE for a handle that
// is not an open device, the device's own error otherwise
// (ERROR_DEV_NOT_EXIST once a device of another process has gone).
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPOVERLAPPED overlapped);
