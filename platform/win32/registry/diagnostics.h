// Telling the user about registry faults that the result code alone would
// leave unexplained, such as a value file that no longer parses.
#pragma once

#include <string>

namespace win32::registry {

void ReportRegistryProblem(const std::string& message);

}  // namespace win32::registry
