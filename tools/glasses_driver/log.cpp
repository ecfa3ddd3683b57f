/*
 * Prefixes each message with the driver's name and process id and flushes it to stderr at once.
 */
#include "log.h"

#include <unistd.h>

#include <cstdio>

namespace vireo {
namespace {

const char* logName = "vireo-driver";

}  // namespace

// Keeps the pointer, not a copy, so the string must outlive all logging.
void SetLogName(const char* name) { logName = name; }

void Log(const std::string& text) {
  std::fprintf(stderr, "%s[%d]: %s\n", logName, static_cast<int>(getpid()), text.c_str());
  std::fflush(stderr);
}

}  // namespace vireo
