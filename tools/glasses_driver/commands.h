// Carrying out one command sent to the driver's window.
#pragma once

#include "identity.h"

#include <win32/messages.h>

#include <string>

namespace vireo {

struct CommandOutcome {
  bool carriedOut = false;  // the configuration now says what was asked
  bool exitRequested = false;
  std::string report;  // one line for the log: what was done, or why not
};

// Checks the block (a known code, exactly the data that code takes, a value
// the driver can use) and, when it is sound, updates the configuration key
// of the driver `identity` names before returning. A refused command changes
// nothing.
CommandOutcome RunCommand(const Identity& identity, const COPYDATASTRUCT* block);

// Switches the glasses on or off in the configuration; false (with the
// reason in `report`) when the key cannot be written.
bool RecordGlassesState(const Identity& identity, bool on, std::string& report);

}  // namespace vireo
