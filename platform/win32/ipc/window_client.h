// The sending side: one request to a window's socket, and its reply.
#pragma once

#include "socket_io.h"
#include "wire_format.h"

#include <optional>
#include <string>

namespace win32::ipc {

struct Exchange {
  std::optional<Reply> reply;  // nothing when no whole reply came back
  bool stale = false;          // nobody listens at that socket any more
};

// Connects, sends the request with `dataSize` bytes of `data`, and waits for
// the reply until `deadline`. A connection the server closed before reading
// the request (which it then never carried out) is tried again, twice at
// most.
Exchange Transact(const std::string& socketPath, const Request& request, const void* data,
                  Clock::time_point deadline);

}  // namespace win32::ipc
