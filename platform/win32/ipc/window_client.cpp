/*
 * Carries out one request and reply on a connection of its own, which closes on return.
 */
#include "window_client.h"

#include <cerrno>

namespace win32::ipc {

Exchange Transact(const std::string& socketPath, const Request& request, const void* data,
                  Clock::time_point deadline) {
  Exchange exchange;
  UniqueFd socket = ConnectTo(socketPath, deadline);
  if (!socket) {
    // Read errno before any other call can change it. FindRemote deletes the directory entry of a
    // stale socket, so a time-out must not count as one.
    exchange.stale = errno == ECONNREFUSED || errno == ENOENT;
    return exchange;
  }
  const auto header = EncodeRequestHeader(request);
  if (!SendAll(socket.get(), header.data(), header.size(), deadline)) return exchange;
  if (request.dataSize > 0 && !SendAll(socket.get(), data, request.dataSize, deadline)) return exchange;
  std::array<std::byte, kReplySize> reply{};
  if (ReceiveAll(socket.get(), reply.data(), reply.size(), deadline)) exchange.reply = DecodeReply(reply.data());
  return exchange;
}

}  // namespace win32::ipc
