#include "log.h"

#include <unistd.h>

#include <cstdio>

namespace vireo {

void Log(const std::string& text) {
  std::fprintf(stderr, "vireo-driver[%d]: %s\n", static_cast<int>(getpid()), text.c_str());
  std::fflush(stderr);
}

}  // namespace vireo
