// The sentence the device window shows for a result code.
//
// A pure lookup of the whole 32-bit code: DirectDraw codes get a sentence,
// Direct3D and retained-mode codes their symbolic names, anything else
// "Unrecognized error value.". These are the user's texts; the debugger's
// names come from DDErrorName (<support/sc_debug.h>) and differ from them.
#pragma once

#include <win32/types.h>

// A constant text that lives as long as the program; never freed.
const char* ErrorToMessage(HRESULT code);
