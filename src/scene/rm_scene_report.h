// How the scene's units report a failed code.
#pragma once

#include <support/sc_debug.h>
#include <win32/types.h>

namespace sc_rmscene {

inline constexpr char kSourceName[] = "SC_Rmscene";

// Reports `result` with the source position and returns it.
inline HRESULT Reported(HRESULT result, int line) {
  ReportDDError(result, "File = %s, Line = #%ld\n", kSourceName, line);
  return result;
}

}  // namespace sc_rmscene
