// Unix stream sockets of the window directory, and reading and writing them
// against a deadline so that no peer can hold us up for longer than that.
#pragma once

#include <win32/unique_fd.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace win32::ipc {

using Clock = std::chrono::steady_clock;

// A listening socket at `path` (non-blocking, closed on exec). errno tells
// why when it fails.
UniqueFd ListenAt(const std::string& path);

// Connects to the socket at `path` before `deadline` and checks that the
// process listening there runs as our user. The socket is non-blocking.
UniqueFd ConnectTo(const std::string& path, Clock::time_point deadline);

// Whether the process at the other end of a connected socket is our user.
bool PeerIsOurUser(int fd);

// Sends or receives exactly `size` bytes on a non-blocking socket, waiting
// no later than `deadline`; false on an error, end of stream or time-out.
bool SendAll(int fd, const void* data, std::size_t size, Clock::time_point deadline);
bool ReceiveAll(int fd, void* data, std::size_t size, Clock::time_point deadline);

}  // namespace win32::ipc
