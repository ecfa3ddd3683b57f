// The registry: HKEY_CURRENT_USER kept as a folder tree on disk.
//
// Where it lives: the folder named by $DUOPANEL_REGISTRY, or
// $XDG_CONFIG_HOME/duopanel/registry (XDG_CONFIG_HOME defaults to ~/.config).
// The setting is read once, at the first registry call of the process.
//
// How it is laid out:
//   - A key is a folder. Key names compare without regard to ASCII case, as on
//     Windows, so a folder is named by the key name in lower case: "Software"
//     and "SOFTWARE" are both the folder "software". A '%', a leading '.' and
//     control characters are written as %XX, which keeps every file whose name
//     starts with '.' free for the registry's own use.
//   - The values of a key live in the file ".values.reg" of its folder, in the
//     style of a regedit export:
//         Windows Registry Editor Version 5.00
//
//         "Port"=dword:00000002
//         "Glasses"="NURA \"Duo\" C:\\glasses"
//         "DriverVersion"=hex:00,00,00,00,00,00,f8,3f
//         @="the key's default value"
//     Other value types are written hex(<type>):..., and so is a string whose
//     bytes the quoted form cannot carry (a line break, an inner NUL, no
//     terminator), so that what is read back is byte for byte what was written.
//   - Every change rewrites the file through a temporary file, fsync and
//     rename, under an exclusive flock on "<root>/.lock" held from the read to
//     the rename: readers never see half a file and two writers never lose
//     each other's values.
//   - A value file that does not parse, or is not a regular file (a FIFO or
//     a device is opened without blocking and never read), is reported
//     (debugger output, and stderr) and its key answers
//     ERROR_REGISTRY_CORRUPT; the file is never rewritten.
//   - A change waits at most $DUOPANEL_REGISTRY_LOCK_MS (default 3000) for a
//     lock that another process holds; then it is reported and answers
//     ERROR_LOCK_VIOLATION, and nothing is changed.
//   - Reading takes time linear in the size of the file, and an open key
//     parses an unchanged file once, however many values are read from it.
//
// Key paths are relative and checked: a path with an empty segment (other
// than one trailing '\'), a "." or ".." segment, a '/' or a leading '\' is
// refused with ERROR_INVALID_PARAMETER, and no folder is followed through a
// symbolic link, so nothing outside the root is ever touched.
//
// Only HKEY_CURRENT_USER exists; any other root answers ERROR_INVALID_HANDLE.
#pragma once

#include <win32/error.h>
#include <win32/types.h>

using LSTATUS = LONG;
using REGSAM = DWORD;
using PHKEY = HKEY*;

// ---- Roots ------------------------------------------------------------------
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))

// ---- Access rights ----------------------------------------------------------
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0xF003F

// ---- Value types ------------------------------------------------------------
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

// ---- RegCreateKeyExA options and dispositions -------------------------------
#define REG_OPTION_NON_VOLATILE 0x0000
#define REG_CREATED_NEW_KEY 0x0001
#define REG_OPENED_EXISTING_KEY 0x0002

// ---- Functions --------------------------------------------------------------
// As on Windows: each returns ERROR_SUCCESS or the reason it failed, and
// changes nothing when it fails. A handle opened without KEY_SET_VALUE
// refuses value changes, and one without KEY_CREATE_SUB_KEY refuses to create
// or delete subkeys (ERROR_ACCESS_DENIED). A handle whose key has been deleted
// answers ERROR_KEY_DELETED.

// Opens an existing key. A null or empty subKey opens `key` itself again.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);

// Opens a key, creating it and any missing keys on the way. `keyClass` and
// `security` are accepted and ignored; `disposition` may be null.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                        REGSAM access, const void* security, PHKEY result, LPDWORD disposition);

// Reads a value. A null or empty name is the key's default value. With null
// `data` and a non-null `dataSize` it only reports the size; with a buffer
// that is too small it reports the size needed and answers ERROR_MORE_DATA.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize);

// Creates or replaces a value with `dataSize` bytes of `data` (a REG_SZ
// counts its terminating NUL).
LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD dataSize);

LSTATUS RegDeleteValueA(HKEY key, LPCSTR name);

// Deletes a key that has no subkeys, with its values.
LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey);

// The index-th value of the key, in the order of its value file; answers
// ERROR_NO_MORE_ITEMS past the last one. `nameSize` holds the buffer's size
// in characters on entry and the name's length (without NUL) on return.
LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                      LPDWORD type, LPBYTE data, LPDWORD dataSize);

LSTATUS RegCloseKey(HKEY key);
