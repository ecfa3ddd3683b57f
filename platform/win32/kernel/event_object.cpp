// The behaviour of events under the wait hub's lock.
#include "event_object.h"

namespace win32::kernel {

// The ticket records the generation at the start of the wait, so only later pulses count for this
// waiter.
WaitTicket Event::BeginWaitLocked() {
  ++state_->waiters;
  return WaitTicket{state_->pulseGeneration};
}

void Event::EndWaitLocked() {
  if (state_->waiters > 0) --state_->waiters;
}

bool Event::IsSignaledLocked(const WaitTicket& ticket) const {
  if (state_->signaled) return true;
  // A ticket taken at generation 4 sees a pulse once the counter reads 5. With manual reset that
  // frees every such waiter; with auto reset only while the pulse is unclaimed.
  const bool pulsedSince = state_->pulseGeneration != ticket.pulseGeneration;
  return pulsedSince && (state_->manualReset || state_->pulseClaimable);
}

void Event::AcquireLocked(const WaitTicket& /*ticket*/) {
  if (state_->manualReset) return;
  // An auto-reset event lets one waiter through, using up the signal first and the pulse
  // otherwise.
  if (state_->signaled)
    state_->signaled = 0;
  else
    state_->pulseClaimable = 0;
}

void Event::ForgetPulsesLocked(WaitTicket& ticket) { ticket.pulseGeneration = state_->pulseGeneration; }

void Event::SetLocked() { state_->signaled = 1; }

void Event::ResetLocked() { state_->signaled = 0; }

void Event::PulseLocked() {
  // With nobody waiting a pulse leaves no trace, as it should.
  if (state_->waiters > 0) {
    ++state_->pulseGeneration;
    state_->pulseClaimable = state_->manualReset ? 0 : 1;
  }
  state_->signaled = 0;
}

LocalEvent::LocalEvent(bool manualReset, bool initialState) : Event(&storage_) {
  storage_.manualReset = manualReset ? 1 : 0;
  storage_.signaled = initialState ? 1 : 0;
}

}  // namespace win32::kernel
