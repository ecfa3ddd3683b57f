#include "bookkeeping.h"

namespace ddraw {

// Never destroyed: surfaces may be released while the process exits.
std::mutex& Bookkeeping() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::condition_variable& BlitsFinished() {
  static auto* condition = new std::condition_variable;
  return *condition;
}

}  // namespace ddraw
