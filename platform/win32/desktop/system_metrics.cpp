/*
 * Answers metric queries from a switch, with screen sizes read from the current screen mode on
 * each call and the rest fixed.
 */
#include <win32/screen.h>
#include <win32/system_metrics.h>

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    // The virtual screen equals the single screen, in line with the one monitor reported below.
    case SM_CXVIRTUALSCREEN:
      return win32::GetScreenMode().width;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return win32::GetScreenMode().height;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_MOUSEPRESENT:
    case SM_CMONITORS:
      return 1;
    case SM_CMOUSEBUTTONS:
      return 3;
    default:  // captions and scroll bars take no room on this desktop
      return 0;
  }
}
