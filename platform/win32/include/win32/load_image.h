// LoadImageA for bitmaps: a .bmp file, or a bitmap resource of a module.
//
// With LR_LOADFROMFILE `name` is the file's path and `instance` is not
// read; otherwise `name` is the bitmap resource's name (a string or
// MAKEINTRESOURCEA(n)) in the module `instance` (null: the program's own).
// LR_CREATEDIBSECTION gives a DIB section in the image's own format: 1, 4
// and 8 bits stay indexed with the image's colour table (GetDIBColorTable
// reads it), 16 bits keep their masks, 24 bits stay 24, 32 bits are
// 0xFF0000/0xFF00/0xFF. Without it the bitmap is device-dependent, in the
// screen's format as it is when the call is made.
//
// Only IMAGE_BITMAP is offered, at the image's own size: cx and cy must be 0
// or the image's width and height (nothing is stretched). Failures give
// null with the reason in GetLastError: ERROR_FILE_NOT_FOUND for a file that
// is not there, ERROR_RESOURCE_* as FindResourceA for a resource that is
// not, ERROR_INVALID_DATA for bytes that are not a bitmap,
// ERROR_INVALID_PARAMETER for another image type, a null or empty name, or
// a size other than the image's. Delete the bitmap with DeleteObject.
#pragma once

#include <win32/types.h>

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

#define LR_DEFAULTCOLOR 0x00000000
#define LR_LOADFROMFILE 0x00000010
#define LR_CREATEDIBSECTION 0x00002000

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
