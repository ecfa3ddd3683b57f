// The driver says what it does on stderr, one line per event.
#pragma once

#include <string>

namespace vireo {

// Names the driver in every line from now on (it starts as "vireo-driver").
// Call it before any thread exists: the name is read without a lock.
void SetLogName(const char* name);

void Log(const std::string& text);

}  // namespace vireo
