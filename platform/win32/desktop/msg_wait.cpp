// MsgWaitForMultipleObjects: a kernel wait that also ends on queue input.
#include "message_queue.h"
#include "paint_state.h"

#include <win32/kernel.h>
#include <win32/messages.h>

#include <algorithm>

using namespace win32;

namespace {

// How often a wait on kernel objects looks at the queue. The kernel wait
// returns the moment an object is signalled; only queue input can be
// noticed this much late.
constexpr auto kQueueLookInterval = std::chrono::milliseconds(5);

bool QueueWakes(MessageQueue& queue, DWORD wakeMask) {
  UINT kinds = queue.PendingKinds();
  if ((wakeMask & QS_PAINT) && FindWindowToPaint(queue.ThreadId(), MessageFilter{})) kinds |= QS_PAINT;
  return (kinds & wakeMask) != 0;
}

}  // namespace

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
  if (count > MAXIMUM_WAIT_OBJECTS - 1 || (count > 0 && handles == nullptr)) return WAIT_FAILED;
  auto queue = CurrentQueue();
  const bool forever = milliseconds == INFINITE;
  const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
  for (;;) {
    const auto seen = queue->Generation();
    if (QueueWakes(*queue, wakeMask)) return WAIT_OBJECT_0 + count;
    const auto now = Clock::now();
    if (!forever && now >= deadline) return WAIT_TIMEOUT;
    auto slice = forever ? kQueueLookInterval : std::min<Clock::duration>(kQueueLookInterval, deadline - now);
    if (count == 0) {
      queue->Wait(seen, now + slice, (wakeMask & QS_TIMER) != 0);
      continue;
    }
    // Round the slice up so that the kernel wait never spins at 0 ms.
    const auto sliceMs = std::chrono::ceil<std::chrono::milliseconds>(slice).count();
    const DWORD result = WaitForMultipleObjects(count, handles, waitAll, static_cast<DWORD>(std::max<long long>(sliceMs, 1)));
    if (result != WAIT_TIMEOUT) return result;
  }
}
