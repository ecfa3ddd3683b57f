// What the driver says on stderr, one line per event.
//
// The driver runs unseen, started by the glasses helper for programs that
// never read its stderr (a batch of snapshots shares theirs with it), so
// its events are said only when asked for: with --verbose, or with
// DUOPANEL_DEBUG=1 as the platform's debugger output is. A failure that
// stops the driver is always said.
#pragma once

#include <string>

namespace vireo {

// Names the driver in every line from now on (it starts as "vireo-driver").
// Call it before any thread exists: the name is read without a lock.
void SetLogName(const char* name);

// Says events even without DUOPANEL_DEBUG=1. Call it before any thread
// exists, as SetLogName.
void SetVerbose();

// An event: said only when verbose.
void Log(const std::string& text);

// A failure that ends the driver: always said.
void LogFailure(const std::string& text);

}  // namespace vireo
