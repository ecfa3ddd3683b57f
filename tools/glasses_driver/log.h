// The driver says what it does on stderr, one line per event.
#pragma once

#include <string>

namespace vireo {

void Log(const std::string& text);

}  // namespace vireo
