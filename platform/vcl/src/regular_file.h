// Opening the files the framework reads whole (bitmaps, string lists).
//
// Only regular files are read: a FIFO or a device in a file's place would
// block the reader, or never end. Each is opened without blocking and
// refused with EFOpenError ("Cannot open file "<name>". <why>") before a byte
// is read.
#pragma once

#include <win32/unique_fd.h>

#include "vcl/ansi_string.h"

// The open file, or EFOpenError when it cannot be opened or is not a
// regular file.
win32::UniqueFd OpenRegularFile(const AnsiString& fileName);

// The whole text of a regular file; EFOpenError as above, or when reading
// it fails.
AnsiString ReadRegularFile(const AnsiString& fileName);
