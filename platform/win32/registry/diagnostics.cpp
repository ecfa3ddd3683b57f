#include "diagnostics.h"

#include <win32/debug.h>
#include <win32/settings.h>

#include <cstdio>

namespace win32::registry {

// Registry faults go to the debugger output, where tests and DUOPANEL_DEBUG
// see them, and always to stderr, because a user whose settings no longer
// load needs to be told even when debugging is off.
void ReportRegistryProblem(const std::string& message) {
  const std::string line = "registry: " + message + "\n";
  OutputDebugStringA(line.c_str());
  if (!settings::Bool("DUOPANEL_DEBUG", false)) std::fputs(line.c_str(), stderr);
}

}  // namespace win32::registry
