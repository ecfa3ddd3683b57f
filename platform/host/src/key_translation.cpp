/*
 * Turns FLTK key codes into Win32 virtual-key codes. Letters, digits, function keys and keypad
 * digits form unbroken runs in both numberings and are converted by arithmetic; the remaining keys
 * are looked up in a table.
 */
#include "host/key_translation.h"

#include <win32/keyboard_input.h>

#include <FL/Enumerations.H>

namespace host {

namespace {

struct KeyPair {
  int fltk;
  WORD vk;
};

// Several FLTK keys may share one virtual key: left and right Shift both give VK_SHIFT, so the
// side is lost here. No FLTK code appears twice, so the order of the rows does not matter.
constexpr KeyPair kNamedKeys[] = {
    {FL_BackSpace, VK_BACK},     {FL_Tab, VK_TAB},          {FL_Enter, VK_RETURN},
    {FL_KP_Enter, VK_RETURN},    {FL_Pause, VK_PAUSE},      {FL_Scroll_Lock, VK_SCROLL},
    {FL_Escape, VK_ESCAPE},      {FL_Home, VK_HOME},        {FL_Left, VK_LEFT},
    {FL_Up, VK_UP},              {FL_Right, VK_RIGHT},      {FL_Down, VK_DOWN},
    {FL_Page_Up, VK_PRIOR},      {FL_Page_Down, VK_NEXT},   {FL_End, VK_END},
    {FL_Print, VK_SNAPSHOT},     {FL_Insert, VK_INSERT},    {FL_Menu, VK_APPS},
    {FL_Num_Lock, VK_NUMLOCK},   {FL_Shift_L, VK_SHIFT},    {FL_Shift_R, VK_SHIFT},
    {FL_Control_L, VK_CONTROL},  {FL_Control_R, VK_CONTROL}, {FL_Caps_Lock, VK_CAPITAL},
    {FL_Meta_L, VK_LWIN},        {FL_Meta_R, VK_RWIN},      {FL_Alt_L, VK_MENU},
    {FL_Alt_R, VK_MENU},         {FL_Delete, VK_DELETE},    {' ', VK_SPACE},
    {';', VK_OEM_1},             {'=', VK_OEM_PLUS},        {',', VK_OEM_COMMA},
    {'-', VK_OEM_MINUS},         {'.', VK_OEM_PERIOD},      {'/', VK_OEM_2},
    {'`', VK_OEM_3},             {'[', VK_OEM_4},           {'\\', VK_OEM_5},
    {']', VK_OEM_6},             {'\'', VK_OEM_7},
    // The keypad's operators; its digits are counted below.
    {FL_KP + '*', VK_MULTIPLY},  {FL_KP + '+', VK_ADD},     {FL_KP + ',', VK_SEPARATOR},
    {FL_KP + '-', VK_SUBTRACT},  {FL_KP + '.', VK_DECIMAL}, {FL_KP + '/', VK_DIVIDE},
};

}  // namespace

WORD VirtualKeyOfFltkKey(int fltkKey) {
  // FLTK names a letter key by its lower-case character, Win32 by the capital: 'c' becomes 'C'.
  if (fltkKey >= 'a' && fltkKey <= 'z') return static_cast<WORD>(fltkKey - 'a' + 'A');
  if (fltkKey >= '0' && fltkKey <= '9') return static_cast<WORD>(fltkKey);
  // FL_F + 3 gives VK_F1 + 2, which is VK_F3.
  if (fltkKey >= FL_F + 1 && fltkKey <= FL_F + 24) return static_cast<WORD>(VK_F1 + fltkKey - (FL_F + 1));
  if (fltkKey >= FL_KP + '0' && fltkKey <= FL_KP + '9') return static_cast<WORD>(VK_NUMPAD0 + fltkKey - (FL_KP + '0'));
  for (const KeyPair& key : kNamedKeys)
    if (key.fltk == fltkKey) return key.vk;
  // Zero is not a virtual key; it marks a key without a counterpart.
  return 0;
}

}  // namespace host
