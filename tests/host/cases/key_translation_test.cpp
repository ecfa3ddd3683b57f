/*
 * Checks the mapping from FLTK key codes to Windows virtual keys with a table of pairs, then with
 * codes that must give 0.
 */
#include "host/key_translation.h"

#include <gtest/gtest.h>

#include <win32/keyboard_input.h>

#include <FL/Enumerations.H>

namespace {

// Several FLTK keys may share one vk: left and right Shift both give VK_SHIFT, and both Enter keys
// give VK_RETURN.
struct KeyCase {
  int fltk;
  WORD vk;
};

TEST(KeyTranslation, FltkKeysBecomeVirtualKeys) {
  const KeyCase cases[] = {
      {'a', 'A'},
      {'z', 'Z'},
      {'0', '0'},
      {'9', '9'},
      {FL_F + 1, VK_F1},
      {FL_F + 12, VK_F12},
      {FL_F + 24, VK_F24},
      {FL_Left, VK_LEFT},
      {FL_Up, VK_UP},
      {FL_Right, VK_RIGHT},
      {FL_Down, VK_DOWN},
      {FL_Home, VK_HOME},
      {FL_End, VK_END},
      {FL_Page_Up, VK_PRIOR},
      {FL_Page_Down, VK_NEXT},
      {FL_Insert, VK_INSERT},
      {FL_Delete, VK_DELETE},
      {FL_Escape, VK_ESCAPE},
      {FL_Enter, VK_RETURN},
      {FL_KP_Enter, VK_RETURN},
      {FL_Tab, VK_TAB},
      {FL_BackSpace, VK_BACK},
      {' ', VK_SPACE},
      {FL_Shift_L, VK_SHIFT},
      {FL_Shift_R, VK_SHIFT},
      {FL_Control_L, VK_CONTROL},
      {FL_Control_R, VK_CONTROL},
      {FL_Alt_L, VK_MENU},
      {FL_Alt_R, VK_MENU},
      {FL_Caps_Lock, VK_CAPITAL},
      {FL_KP + '0', VK_NUMPAD0},
      {FL_KP + '7', VK_NUMPAD7},
      {FL_KP + '*', VK_MULTIPLY},
      {FL_KP + '+', VK_ADD},
      {FL_KP + '-', VK_SUBTRACT},
      {FL_KP + '.', VK_DECIMAL},
      {FL_KP + '/', VK_DIVIDE},
      {';', VK_OEM_1},
      {'=', VK_OEM_PLUS},
      {',', VK_OEM_COMMA},
      {'-', VK_OEM_MINUS},
      {'.', VK_OEM_PERIOD},
      {'/', VK_OEM_2},
      {'`', VK_OEM_3},
      {'[', VK_OEM_4},
      {'\\', VK_OEM_5},
      {']', VK_OEM_6},
      {'\'', VK_OEM_7},
  };
  // EXPECT lets the loop go on after a mismatch, so one run lists every wrong key.
  for (const KeyCase& c : cases) EXPECT_EQ(host::VirtualKeyOfFltkKey(c.fltk), c.vk) << "FLTK key " << c.fltk;
}

// FLTK names a key by its unshifted character, so 'A' and '!' are not keys though 'a' is. FL_F +
// 25 is one past VK_F24, the last function key Windows has.
TEST(KeyTranslation, KeysWithoutACodeGiveNone) {
  for (int key : {0, int{'A'}, int{'!'}, FL_F + 25, FL_Home_Page, 0x10000}) EXPECT_EQ(host::VirtualKeyOfFltkKey(key), 0) << key;
}

}  // namespace
