// Small helpers the device window's units share: releasing a held
// interface, and reporting a failed code with this unit's source name.
#pragma once

#include <support/sc_debug.h>
#include <win32/types.h>

namespace wn_rmwin {

// The source name in this unit's error reports.
inline constexpr char kSourceName[] = "WN_Rmwin";

// Releases the reference `pointer` holds, if any, and clears it.
template <class Interface>
void ReleaseAndClear(Interface*& pointer) {
  if (pointer == nullptr) return;
  pointer->Release();
  pointer = nullptr;
}

// Stores `value` (which carries a reference) in `field`, releasing what the
// field held before.
template <class Interface>
void Replace(Interface*& field, Interface* value) {
  if (field != nullptr) field->Release();
  field = value;
}

// Reports `result` with the source position and returns it.
inline HRESULT Reported(HRESULT result, int line) {
  ReportDDError(result, "File = %s, Line = #%ld\n", kSourceName, line);
  return result;
}

}  // namespace wn_rmwin
