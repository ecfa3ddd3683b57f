// Local memory: the heap that FormatMessageA allocates its buffer from.
#pragma once

#include <win32/types.h>

#include <cstddef>

using SIZE_T = std::size_t;

#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// Fixed blocks only: LMEM_MOVEABLE is refused (null, ERROR_INVALID_PARAMETER).
// A block of zero bytes is still a distinct, freeable block.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
// Null on success (also for a null block).
HLOCAL LocalFree(HLOCAL block);
