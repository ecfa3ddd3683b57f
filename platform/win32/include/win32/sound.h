// Beeps. There is no speaker to drive: each beep is recorded, so that a test
// can see it, and returns at once instead of sounding for its duration.
#pragma once

#include <win32/types.h>

#include <vector>

// A tone of `frequency` Hz (37 to 32767) for `duration` ms.
BOOL Beep(DWORD frequency, DWORD duration);
// The sound that goes with a message box style: MB_OK, an MB_ICONxxx value,
// or 0xFFFFFFFF for the simple beep.
BOOL MessageBeep(UINT type);

namespace win32 {

struct BeepRecord {
  enum class Kind { Tone, MessageBeep };
  Kind kind = Kind::Tone;
  DWORD frequency = 0;  // Tone only
  DWORD duration = 0;   // Tone only
  UINT type = 0;        // MessageBeep only
};

// The beeps since the process started or the last clear, oldest first.
std::vector<BeepRecord> RecordedBeeps();
void ClearRecordedBeeps();

}  // namespace win32
