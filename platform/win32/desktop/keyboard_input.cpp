// Turning key transitions into key messages, and the two key-state views:
// the keyboard's own (GetAsyncKeyState) and each thread's (GetKeyState).
#include "message_queue.h"

#include <win32/keyboard_input.h>
#include <win32/window.h>

#include <mutex>
#include <optional>

namespace win32 {

bool PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const KeyStates& keys);  // messaging.cpp

namespace {

// The keys as the latest input left them; the mouse input keeps the button
// keys up to date, calling in here while it holds the pointer's lock, so the
// keyboard never takes that lock itself.
struct KeyboardState {
  std::mutex mutex;
  KeyStates keys;
};

KeyboardState& Keyboard() {
  static KeyboardState* state = new KeyboardState();
  return *state;
}

// The keys as of the last input message this thread took from its queue.
// Empty until it takes one; until then GetKeyState answers the keyboard's own
// state, so a thread without a message loop still sees the keys injected.
thread_local std::optional<KeyStates> takenKeys;

// A modifier and the two keys that stand for it.
struct SidedKey {
  WORD common;
  WORD left;
  WORD right;
};
constexpr SidedKey kSidedKeys[] = {
    {VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
    {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
    {VK_MENU, VK_LMENU, VK_RMENU},
};

const SidedKey* SidedKeyOf(WORD vk) {
  for (const SidedKey& key : kSidedKeys)
    if (vk == key.common || vk == key.left || vk == key.right) return &key;
  return nullptr;
}

// The mouse buttons count as keys too.
struct ButtonKey {
  DWORD button;
  WORD vk;
};
constexpr ButtonKey kButtonKeys[] = {
    {MK_LBUTTON, VK_LBUTTON},
    {MK_RBUTTON, VK_RBUTTON},
    {MK_MBUTTON, VK_MBUTTON},
};

bool IsMouseButtonKey(WORD vk) {
  for (const ButtonKey& key : kButtonKeys)
    if (vk == key.vk) return true;
  return false;
}

bool IsDown(const KeyStates& keys, int vk) {
  if (vk <= 0 || vk >= 255) return false;
  if (const SidedKey* sided = SidedKeyOf(static_cast<WORD>(vk)); sided && vk == sided->common)
    return keys.down[sided->common] || keys.down[sided->left] || keys.down[sided->right];
  return keys.down[vk];
}

// GetKeyState's answer from one view of the keys.
SHORT StateOf(const KeyStates& keys, int vk) {
  if (vk <= 0 || vk >= 255) return 0;
  int state = keys.toggled[vk] ? 0x0001 : 0;
  if (IsDown(keys, vk)) state |= 0x8000;
  return static_cast<SHORT>(state);
}

LPARAM KeyLParam(bool down, bool wasDown, bool altHeld, bool extended) {
  WORD flags = 0;
  if (extended) flags |= KF_EXTENDED;
  if (altHeld) flags |= KF_ALTDOWN;
  if (wasDown) flags |= KF_REPEAT;
  if (!down) flags |= KF_UP;
  return static_cast<LPARAM>(static_cast<DWORD>(flags) << 16 | 1u);
}

// Shifted characters of the US digit row and punctuation keys.
struct ShiftedPair {
  WORD vk;
  char plain;
  char shifted;
};
constexpr ShiftedPair kUsKeys[] = {
    {'1', '1', '!'},           {'2', '2', '@'},          {'3', '3', '#'},         {'4', '4', '$'},
    {'5', '5', '%'},           {'6', '6', '^'},          {'7', '7', '&'},         {'8', '8', '*'},
    {'9', '9', '('},           {'0', '0', ')'},          {VK_OEM_1, ';', ':'},    {VK_OEM_PLUS, '=', '+'},
    {VK_OEM_COMMA, ',', '<'},  {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},   {VK_OEM_6, ']', '}'},
    {VK_OEM_7, '\'', '"'},     {VK_SPACE, ' ', ' '},
};

int CharacterWith(WORD vk, bool shift, bool control, bool capsLock) {
  if (vk >= 'A' && vk <= 'Z') {
    if (control) return vk - 'A' + 1;  // Ctrl+A is 0x01 ... Ctrl+Z is 0x1A
    return shift != capsLock ? vk : vk - 'A' + 'a';
  }
  switch (vk) {
    case VK_RETURN: return control ? '\n' : '\r';
    case VK_BACK: return control ? 0x7F : '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: break;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  if (control) return 0;  // Control with a punctuation key types nothing
  for (const ShiftedPair& key : kUsKeys)
    if (key.vk == vk) return shift ? key.shifted : key.plain;
  return 0;
}

}  // namespace

// The keys as the latest input left them, for input that carries them.
KeyStates PhysicalKeys() {
  KeyboardState& keyboard = Keyboard();
  std::lock_guard lock(keyboard.mutex);
  return keyboard.keys;
}

// What GetKeyState answers on this thread.
static KeyStates ThreadKeys() { return takenKeys ? *takenKeys : PhysicalKeys(); }

void InjectKeyInput(WORD virtualKey, bool down) {
  if (virtualKey == 0 || virtualKey >= 255 || IsMouseButtonKey(virtualKey)) return;
  const SidedKey* sided = SidedKeyOf(virtualKey);
  const WORD posted = sided ? sided->common : virtualKey;
  const bool extended = sided && virtualKey == sided->right;

  // One keyboard: transitions from several threads are taken in turn, and
  // each message is posted under the lock so that they keep their order.
  KeyboardState& keyboard = Keyboard();
  std::lock_guard lock(keyboard.mutex);
  KeyStates& keys = keyboard.keys;
  const bool altBefore = IsDown(keys, VK_MENU);
  const bool wasDown = keys.down[virtualKey];
  if (down && !wasDown) keys.toggled.flip(virtualKey);
  keys.down[virtualKey] = down;
  const bool altHeld = altBefore || IsDown(keys, VK_MENU);

  const HWND focus = GetFocus();
  if (focus == nullptr) return;
  const UINT message = altHeld ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  // A key that goes up always was down; one that goes down again repeats.
  PostInput(focus, message, posted, KeyLParam(down, down ? wasDown : true, altHeld, extended), keys);
}

// The mouse input's buttons (MK_*) are held: the button keys follow them, and
// the message that says so carries the keys returned.
KeyStates KeysWithMouseButtons(DWORD held) {
  KeyboardState& keyboard = Keyboard();
  std::lock_guard lock(keyboard.mutex);
  for (const ButtonKey& key : kButtonKeys) keyboard.keys.down[key.vk] = (held & key.button) != 0;
  return keyboard.keys;
}

// This thread took an input message from its queue: its keys are the
// thread's key state until the next one.
void TakeInputKeys(const KeyStates& keys) { takenKeys = keys; }

int CharacterOfKey(WORD virtualKey) {
  const KeyStates keys = ThreadKeys();
  return CharacterWith(virtualKey, IsDown(keys, VK_SHIFT), IsDown(keys, VK_CONTROL), keys.toggled[VK_CAPITAL]);
}

void ResetKeyboardState() {
  {
    KeyboardState& keyboard = Keyboard();
    std::lock_guard lock(keyboard.mutex);
    // The buttons belong to the pointer, which goes on holding them.
    KeyStates buttonsOnly;
    for (const ButtonKey& key : kButtonKeys) buttonsOnly.down[key.vk] = keyboard.keys.down[key.vk];
    keyboard.keys = buttonsOnly;
  }
  takenKeys.reset();
}

}  // namespace win32

using namespace win32;

SHORT GetKeyState(int virtualKey) { return StateOf(ThreadKeys(), virtualKey); }

SHORT GetAsyncKeyState(int virtualKey) {
  return static_cast<SHORT>(StateOf(PhysicalKeys(), virtualKey) & 0x8000);
}
