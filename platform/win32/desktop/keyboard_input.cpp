// Turning key transitions into key messages, and the key-state table.
#include <win32/keyboard_input.h>
#include <win32/window.h>

#include <array>
#include <mutex>

namespace win32 {

bool PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);  // messaging.cpp
DWORD HeldMouseButtons();                                                // mouse_input.cpp

namespace {

struct KeyboardState {
  std::mutex mutex;
  std::array<bool, 256> down{};
  std::array<bool, 256> toggled{};
};

KeyboardState& Keyboard() {
  static KeyboardState* state = new KeyboardState();
  return *state;
}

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
DWORD MouseButtonOfKey(int vk) {
  switch (vk) {
    case VK_LBUTTON: return MK_LBUTTON;
    case VK_RBUTTON: return MK_RBUTTON;
    case VK_MBUTTON: return MK_MBUTTON;
    default: return 0;
  }
}

// Needs the mutex held.
bool IsDown(const KeyboardState& keyboard, int vk) {
  if (vk <= 0 || vk >= 255) return false;
  if (const DWORD button = MouseButtonOfKey(vk)) return (HeldMouseButtons() & button) != 0;
  if (const SidedKey* sided = SidedKeyOf(static_cast<WORD>(vk)); sided && vk == sided->common)
    return keyboard.down[sided->common] || keyboard.down[sided->left] || keyboard.down[sided->right];
  return keyboard.down[vk];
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

void InjectKeyInput(WORD virtualKey, bool down) {
  if (virtualKey == 0 || virtualKey >= 255 || MouseButtonOfKey(virtualKey) != 0) return;
  const SidedKey* sided = SidedKeyOf(virtualKey);
  const WORD posted = sided ? sided->common : virtualKey;
  const bool extended = sided && virtualKey == sided->right;

  // One keyboard: transitions from several threads are taken in turn, and
  // each message is posted under the lock so that they keep their order.
  KeyboardState& keyboard = Keyboard();
  std::lock_guard lock(keyboard.mutex);
  const bool altBefore = IsDown(keyboard, VK_MENU);
  const bool wasDown = keyboard.down[virtualKey];
  if (down && !wasDown) keyboard.toggled[virtualKey] = !keyboard.toggled[virtualKey];
  keyboard.down[virtualKey] = down;
  const bool altHeld = altBefore || IsDown(keyboard, VK_MENU);

  const HWND focus = GetFocus();
  if (focus == nullptr) return;
  const UINT message = altHeld ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  // A key that goes up always was down; one that goes down again repeats.
  PostInput(focus, message, posted, KeyLParam(down, down ? wasDown : true, altHeld, extended));
}

int CharacterOfKey(WORD virtualKey, bool shiftHeld) {
  KeyboardState& keyboard = Keyboard();
  std::lock_guard lock(keyboard.mutex);
  return CharacterWith(virtualKey, shiftHeld || IsDown(keyboard, VK_SHIFT), IsDown(keyboard, VK_CONTROL),
                       keyboard.toggled[VK_CAPITAL]);
}

void ResetKeyboardState() {
  KeyboardState& keyboard = Keyboard();
  std::lock_guard lock(keyboard.mutex);
  keyboard.down.fill(false);
  keyboard.toggled.fill(false);
}

}  // namespace win32

using namespace win32;

SHORT GetKeyState(int virtualKey) {
  KeyboardState& keyboard = Keyboard();
  std::lock_guard lock(keyboard.mutex);
  if (virtualKey <= 0 || virtualKey >= 255) return 0;
  int state = keyboard.toggled[virtualKey] ? 0x0001 : 0;
  if (IsDown(keyboard, virtualKey)) state |= 0x8000;
  return static_cast<SHORT>(state);
}

SHORT GetAsyncKeyState(int virtualKey) {
  return static_cast<SHORT>(GetKeyState(virtualKey) & 0x8000);
}
