// The records that cross a window socket: one request from the sender, one
// reply from the window's process, then the connection closes.
#pragma once

#include <win32/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace win32::ipc {

// The largest WM_COPYDATA block that crosses. A bigger one is refused by the
// sender and, should one arrive, by the receiver before it is read.
constexpr std::uint32_t kMaxCopyDataSize = 64 * 1024;

enum class RequestKind : std::uint16_t {
  kSend = 1,   // deliver and wait for the window procedure's result
  kPost = 2,   // queue on the window's thread; the reply only says whether it was queued
  kProbe = 3,  // is the window still there?
};

struct Request {
  RequestKind kind = RequestKind::kSend;
  UINT message = 0;
  std::uint64_t wParam = 0;
  // lParam of a plain message, or dwData of WM_COPYDATA.
  std::uint64_t lParamOrDwData = 0;
  std::uint32_t dataSize = 0;  // bytes of WM_COPYDATA data that follow the header
};

enum class ReplyStatus : std::uint32_t {
  kDelivered = 0,
  kNoWindow = 1,  // the window was destroyed
  kRefused = 2,   // a message that may not cross between processes
  kBusy = 3,      // too many messages already wait for the window
};

struct Reply {
  ReplyStatus status = ReplyStatus::kRefused;
  std::int64_t result = 0;
};

constexpr std::size_t kRequestHeaderSize = 32;
constexpr std::size_t kReplySize = 16;

std::array<std::byte, kRequestHeaderSize> EncodeRequestHeader(const Request& request);
// Nothing when the bytes are not a request header of this version, or
// announce more data than kMaxCopyDataSize.
std::optional<Request> DecodeRequestHeader(const std::byte* bytes);

std::array<std::byte, kReplySize> EncodeReply(const Reply& reply);
std::optional<Reply> DecodeReply(const std::byte* bytes);

// Whether a message may cross at all: WM_COPYDATA (sent, never posted), and
// messages whose parameters are plain numbers (WM_NULL, WM_CLOSE and the
// application's own range from WM_USER). Anything else may carry a pointer
// that means nothing in another process.
bool MayCross(RequestKind kind, UINT message);

}  // namespace win32::ipc
