// FLTK's keys in the desktop's terms.
//
// FLTK names a key by Fl::event_key(): the lower-case ASCII code for letters,
// digits and punctuation, FL_F + n for function keys, FL_KP + c for the
// keypad and FL_* codes for the rest. The desktop's keyboard input takes
// virtual-key codes; the punctuation keys are those of a US keyboard.
#pragma once

#include <win32/types.h>

namespace host {

// The virtual-key code of FLTK's key, or 0 for a key the desktop has no code
// for. Both sides of Shift, Control and Alt give VK_SHIFT, VK_CONTROL and
// VK_MENU.
WORD VirtualKeyOfFltkKey(int fltkKey);

}  // namespace host
