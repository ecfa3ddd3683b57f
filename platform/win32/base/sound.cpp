// Beep and MessageBeep: recorded, never sounded.
#include <win32/error.h>
#include <win32/sound.h>

#include <mutex>

namespace win32 {
namespace {

// Keeps a list of requested beeps in place of playing them. Beep and MessageBeep append through
// Record, and the mutex in the one shared log covers appending, copying and clearing.
struct BeepLog {
  std::mutex mutex;
  std::vector<BeepRecord> beeps;
};

BeepLog& Log() {
  static BeepLog* log = new BeepLog;  // never destroyed: usable during exit
  return *log;
}

void Record(const BeepRecord& beep) {
  BeepLog& log = Log();
  std::lock_guard lock(log.mutex);
  log.beeps.push_back(beep);
}

}  // namespace

std::vector<BeepRecord> RecordedBeeps() {
  BeepLog& log = Log();
  std::lock_guard lock(log.mutex);
  return log.beeps;
}

void ClearRecordedBeeps() {
  BeepLog& log = Log();
  std::lock_guard lock(log.mutex);
  log.beeps.clear();
}

}  // namespace win32

BOOL Beep(DWORD frequency, DWORD duration) {
  // Both limits are valid: 37 and 32767 are recorded, while 36 and 32768 fail and leave no record.
  if (frequency < 37 || frequency > 32767) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  win32::Record({.kind = win32::BeepRecord::Kind::Tone, .frequency = frequency, .duration = duration});
  return TRUE;
}

BOOL MessageBeep(UINT type) {
  // No type is refused here, so this call always reports success.
  win32::Record({.kind = win32::BeepRecord::Kind::MessageBeep, .type = type});
  return TRUE;
}
