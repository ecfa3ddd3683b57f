// Window messages: numbers, the message record, queues and timers.
//
// Every thread that touches windows has a message queue, created on first
// use. A message sent to a window of the calling thread is a plain call of its
// window procedure; a message sent to a window of another thread is handed to
// that thread and processed the next time it reads its queue (GetMessageA,
// PeekMessageA, WaitMessage), while the sender waits for the result and keeps
// answering messages sent to itself. Posted messages are kept in order.
//
// Reading a queue returns, in this order: messages sent from other threads
// (processed inside the call and never returned), posted messages (input
// included) in the order they were posted, WM_QUIT once PostQuitMessage was
// called and nothing else is posted, WM_PAINT for a window with an update
// region, and WM_TIMER for a timer whose interval has elapsed.
#pragma once

#include <win32/types.h>

// ---- Message numbers ----------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_COPYDATA 0x004A
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_TIMER 0x0113
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_CAPTURECHANGED 0x0215
#define WM_USER 0x0400
#define WM_APP 0x8000

// Key and button state in the wParam of mouse messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

#define WHEEL_DELTA 120
#define GET_WHEEL_DELTA_WPARAM(w) ((short)HIWORD(w))
#define GET_X_LPARAM(l) ((int)(short)LOWORD(l))
#define GET_Y_LPARAM(l) ((int)(short)HIWORD(l))

// wParam of WM_SIZE.
#define SIZE_RESTORED 0

// Hit-test codes (WM_NCHITTEST, low word of WM_SETCURSOR's lParam).
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTBORDER 18

// Virtual keys that TranslateMessage turns into characters.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20

// ---- Records ------------------------------------------------------------------
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;  // milliseconds of the monotonic clock when it was queued
  POINT pt;    // cursor position in screen coordinates when it was queued
};
using LPMSG = MSG*;

// lParam of WM_COPYDATA. The receiver may read lpData only while it handles
// the message.
struct COPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  LPVOID lpData;
};
using PCOPYDATASTRUCT = COPYDATASTRUCT*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// ---- Queues -------------------------------------------------------------------
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Wake masks of MsgWaitForMultipleObjects. This layer wakes on any queued
// input whatever the mask names.
#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_ALLINPUT 0x04FF

#define USER_TIMER_MINIMUM 0x0000000A

// Waits for kernel objects (as WaitForMultipleObjects) or for input of the
// kinds in `wakeMask` in the calling thread's queue, whichever comes first:
// WAIT_OBJECT_0 + i for object i, WAIT_OBJECT_0 + count for queue input,
// WAIT_TIMEOUT when `milliseconds` pass first. Queue input already waiting
// when the call starts ends it at once. Objects are noticed at once, queue
// input within a few milliseconds.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// GetMessageA returns FALSE for WM_QUIT, -1 for an invalid window filter and
// TRUE otherwise. A filter window of null takes every message of the thread;
// (HWND)-1 takes only messages posted to the thread itself.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// TRUE while the calling thread handles a message sent from another thread.
BOOL InSendMessage();

// Timers. With a window, `id` names the timer and is returned (1 for an id
// of 0, which KillTimer still names as 0); setting an existing timer again
// restarts it. Without a window a new id is chosen, unless `id` names a
// thread timer of the caller, which is then restarted. Intervals below
// USER_TIMER_MINIMUM are raised to it. WM_TIMER carries the id in wParam and the TIMERPROC in
// lParam; DispatchMessageA calls that procedure in place of the window's.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
