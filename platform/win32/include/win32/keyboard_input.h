// Keyboard input from outside the program: the host window's keys and the
// tests.
//
// Each call says that one key went down or up. The desktop keeps the state of
// every key and posts the change to the focus window: WM_KEYDOWN / WM_KEYUP,
// or WM_SYSKEYDOWN / WM_SYSKEYUP while Alt (VK_MENU) is held. A key that goes
// down while it is already down repeats. When no window has focus the message
// is dropped, but the key state still changes, as a real keyboard's does.
// TranslateMessage turns key presses into WM_CHAR (WM_SYSCHAR with Alt) with
// the characters of a US keyboard. Safe from any thread.
#pragma once

#include <win32/messages.h>
#include <win32/types.h>

// ---- Messages -----------------------------------------------------------------
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106

// Flags in the high word of a key message's lParam; the low word is the
// repeat count (always 1 here) and the scan code (bits 16-23) is 0.
#define KF_EXTENDED 0x0100  // a key of the extended block (right Ctrl and Alt)
#define KF_ALTDOWN 0x2000   // context code: Alt is held
#define KF_REPEAT 0x4000    // the key was down before this message
#define KF_UP 0x8000        // transition: the key goes up

// ---- Virtual keys ---------------------------------------------------------------
// Letters and digits are their upper-case ASCII codes ('A'-'Z', '0'-'9').
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_CLEAR 0x0C
#define VK_MENU 0x12  // Alt
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_PRIOR 0x21  // Page Up
#define VK_NEXT 0x22   // Page Down
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_F17 0x80
#define VK_F18 0x81
#define VK_F19 0x82
#define VK_F20 0x83
#define VK_F21 0x84
#define VK_F22 0x85
#define VK_F23 0x86
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
// The punctuation keys of a US keyboard.
#define VK_OEM_1 0xBA       // ; :
#define VK_OEM_PLUS 0xBB    // = +
#define VK_OEM_COMMA 0xBC   // , <
#define VK_OEM_MINUS 0xBD   // - _
#define VK_OEM_PERIOD 0xBE  // . >
#define VK_OEM_2 0xBF       // / ?
#define VK_OEM_3 0xC0       // ` ~
#define VK_OEM_4 0xDB       // [ {
#define VK_OEM_5 0xDC       // \ |
#define VK_OEM_6 0xDD       // ] }
#define VK_OEM_7 0xDE       // ' "

// ---- Key state ------------------------------------------------------------------
// The high bit (the value is negative) while the key is down; the low bit
// flips with every press, which for VK_CAPITAL, VK_NUMLOCK and VK_SCROLL says
// whether the lock is on. VK_SHIFT, VK_CONTROL and VK_MENU are down while
// either of their sides is; VK_LBUTTON, VK_RBUTTON and VK_MBUTTON while the
// mouse input holds that button (their low bit is never set).
//
// GetKeyState answers the keys as they stood when the input message the
// calling thread took last from its queue (GetMessageA, or PeekMessageA with
// PM_REMOVE) happened: a key or mouse message handled late still sees the
// modifiers of its own moment. A thread that has taken no input message yet
// answers the keyboard's state, as GetAsyncKeyState does.
SHORT GetKeyState(int virtualKey);
// The keys as the latest input left them, whatever the calling thread has
// read: the high bit while the key is down; the low bit is never set.
SHORT GetAsyncKeyState(int virtualKey);

namespace win32 {

// `virtualKey` went down or up. The sided modifier keys (VK_LSHIFT ...
// VK_RMENU) post their common code (VK_SHIFT, VK_CONTROL, VK_MENU), the right
// ones with the extended bit, as a keyboard's do. Codes outside 1-254 and
// the mouse buttons' codes are ignored.
void InjectKeyInput(WORD virtualKey, bool down);

// The character a press of `virtualKey` types with a US layout, with Shift,
// Caps Lock and Control as GetKeyState answers them on the calling thread, or
// 0 for a key that types none.
int CharacterOfKey(WORD virtualKey);

// Every key up and every lock off, as at start, and the calling thread's key
// state back to following the keyboard's; the mouse buttons stay as the
// pointer holds them. For tests.
void ResetKeyboardState();

}  // namespace win32
