#include "log.h"

#include <win32/settings.h>

#include <unistd.h>

#include <cstdio>

namespace vireo {
namespace {

const char* logName = "vireo-driver";
bool verboseAsked = false;

bool Verbose() {
  static const bool debugging = win32::settings::Bool("DUOPANEL_DEBUG", false);
  return verboseAsked || debugging;
}

void Say(const std::string& text) {
  std::fprintf(stderr, "%s[%d]: %s\n", logName, static_cast<int>(getpid()), text.c_str());
  std::fflush(stderr);
}

}  // namespace

// Keeps the pointer, not a copy, so the string must outlive all logging.
void SetLogName(const char* name) { logName = name; }

void SetVerbose() { verboseAsked = true; }

void Log(const std::string& text) {
  if (Verbose()) Say(text);
}

void LogFailure(const std::string& text) { Say(text); }

}  // namespace vireo
