#include "window_client.h"

#include <cerrno>

namespace win32::ipc {

namespace {

// Whether the last failed send or receive found the connection reset: the
// server closed it before reading the whole request (a server full of idle
// connections drops the longest idle one), so the request was never
// carried out and may be sent again.
bool ResetBeforeRead() { return errno == ECONNRESET || errno == EPIPE; }

// One connection's try at the exchange.
Exchange TransactOnce(const std::string& socketPath, const Request& request, const void* data,
                      Clock::time_point deadline, bool& reset) {
  reset = false;
  Exchange exchange;
  UniqueFd socket = ConnectTo(socketPath, deadline);
  if (!socket) {
    exchange.stale = errno == ECONNREFUSED || errno == ENOENT;
    return exchange;
  }
  const auto header = EncodeRequestHeader(request);
  errno = 0;
  if (!SendAll(socket.get(), header.data(), header.size(), deadline) ||
      (request.dataSize > 0 && !SendAll(socket.get(), data, request.dataSize, deadline))) {
    reset = ResetBeforeRead();
    return exchange;
  }
  std::array<std::byte, kReplySize> reply{};
  errno = 0;
  if (ReceiveAll(socket.get(), reply.data(), reply.size(), deadline)) {
    exchange.reply = DecodeReply(reply.data());
  } else {
    reset = ResetBeforeRead();
  }
  return exchange;
}

// Tries on a connection the server dropped unread.
constexpr int kTries = 3;

}  // namespace

Exchange Transact(const std::string& socketPath, const Request& request, const void* data,
                  Clock::time_point deadline) {
  Exchange exchange;
  bool reset = false;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    exchange = TransactOnce(socketPath, request, data, deadline, reset);
    if (!reset || Clock::now() >= deadline) break;
  }
  return exchange;
}

}  // namespace win32::ipc
