/*
 * Holds the handles of the two named events and signals through them. Open gives back either both
 * handles or an empty object, and a move leaves its source empty, so each handle has one owner and
 * is closed once. On an empty object the signalling methods return without touching an event.
 */
#include <vsync/flip_events.h>

#include <win32/error.h>
#include <win32/event.h>

#include <utility>

namespace vsync {
namespace {

constexpr DWORD kAccess = EVENT_MODIFY_STATE | SYNCHRONIZE;

std::string OpenFailure(const char* name, DWORD code) {
  std::string text = "cannot open the event ";
  text += name;
  text += code == ERROR_FILE_NOT_FOUND ? ": no program has created it"
                                       : ": system error " + std::to_string(code);
  return text;
}

}  // namespace

FlipEvents FlipEvents::Open(std::string* error, DWORD* errorCode) {
  FlipEvents events;
  // Left is tried first, so when neither event exists the error names LEFTFLIPEVENT.
  for (auto [handle, name] : {std::pair{&events.left_, kLeftFlipEventName}, {&events.right_, kRightFlipEventName}}) {
    *handle = OpenEventA(kAccess, FALSE, name);
    if (*handle == nullptr) {
      // Read at once, since later calls, such as the CloseHandle in the destructor of `events`,
      // may change the last error.
      const DWORD code = GetLastError();
      if (error) *error = OpenFailure(name, code);
      if (errorCode) *errorCode = code;
      return FlipEvents{};  // `events` closes what it opened
    }
  }
  if (errorCode) *errorCode = ERROR_SUCCESS;
  return events;
}

FlipEvents::FlipEvents(FlipEvents&& other) noexcept
    : left_(std::exchange(other.left_, nullptr)), right_(std::exchange(other.right_, nullptr)) {}

FlipEvents& FlipEvents::operator=(FlipEvents&& other) noexcept {
  if (this != &other) {
    // The handles held so far would leak without this.
    Close();
    left_ = std::exchange(other.left_, nullptr);
    right_ = std::exchange(other.right_, nullptr);
  }
  return *this;
}

FlipEvents::~FlipEvents() { Close(); }

void FlipEvents::Close() {
  if (left_) CloseHandle(left_);
  if (right_) CloseHandle(right_);
  left_ = right_ = nullptr;
}

void FlipEvents::Announce(Eye eye) {
  if (!Valid()) return;
  // Reset first: a waiter that wakes on this eye must not find the other
  // eye's event still set from its own moment.
  if (eye == Eye::kRight) {
    ResetEvent(left_);
    SetEvent(right_);
  } else {
    ResetEvent(right_);
    SetEvent(left_);
  }
}

void FlipEvents::SignalBoth() {
  if (!Valid()) return;
  SetEvent(right_);
  SetEvent(left_);
}

void FlipEvents::ResetBoth() {
  if (!Valid()) return;
  ResetEvent(right_);
  ResetEvent(left_);
}

}  // namespace vsync
