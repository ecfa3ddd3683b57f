#include "wire_format.h"

#include <win32/messages.h>

#include <cstring>

namespace win32::ipc {
namespace {

constexpr std::uint32_t kRequestMagic = 0x31575044;  // "DPW1"
constexpr std::uint32_t kReplyMagic = 0x31525044;    // "DPR1"

// Both ends are processes of one machine, so fields travel in its byte order.
template <typename T>
void Put(std::byte* out, std::size_t offset, T value) {
  // Copying bytes works at any alignment, which a cast of the pointer would not.
  std::memcpy(out + offset, &value, sizeof value);
}

template <typename T>
T Get(const std::byte* in, std::size_t offset) {
  T value;
  std::memcpy(&value, in + offset, sizeof value);
  return value;
}

}  // namespace

// Request header: magic(4) kind(2) reserved(2) message(4) dataSize(4)
// wParam(8) lParamOrDwData(8).
std::array<std::byte, kRequestHeaderSize> EncodeRequestHeader(const Request& request) {
  // Starts as zeros, so the reserved bytes at offset 6 are sent as the 0 that DecodeRequestHeader
  // insists on.
  std::array<std::byte, kRequestHeaderSize> bytes{};
  Put(bytes.data(), 0, kRequestMagic);
  Put(bytes.data(), 4, static_cast<std::uint16_t>(request.kind));
  Put(bytes.data(), 8, static_cast<std::uint32_t>(request.message));
  Put(bytes.data(), 12, request.dataSize);
  Put(bytes.data(), 16, request.wParam);
  Put(bytes.data(), 24, request.lParamOrDwData);
  return bytes;
}

std::optional<Request> DecodeRequestHeader(const std::byte* bytes) {
  if (Get<std::uint32_t>(bytes, 0) != kRequestMagic || Get<std::uint16_t>(bytes, 6) != 0) return std::nullopt;
  Request request;
  const auto kind = Get<std::uint16_t>(bytes, 4);
  // Checked before the cast, so that a RequestKind always holds one of its three named values.
  if (kind < 1 || kind > 3) return std::nullopt;
  request.kind = static_cast<RequestKind>(kind);
  request.message = Get<std::uint32_t>(bytes, 8);
  request.dataSize = Get<std::uint32_t>(bytes, 12);
  request.wParam = Get<std::uint64_t>(bytes, 16);
  request.lParamOrDwData = Get<std::uint64_t>(bytes, 24);
  if (request.dataSize > kMaxCopyDataSize) return std::nullopt;
  // Only a sent WM_COPYDATA may announce data; a posted one with 10 bytes is rejected here.
  if (request.dataSize > 0 && (request.kind != RequestKind::kSend || request.message != WM_COPYDATA))
    return std::nullopt;
  return request;
}

// Reply: magic(4) status(4) result(8).
std::array<std::byte, kReplySize> EncodeReply(const Reply& reply) {
  std::array<std::byte, kReplySize> bytes{};
  Put(bytes.data(), 0, kReplyMagic);
  Put(bytes.data(), 4, static_cast<std::uint32_t>(reply.status));
  Put(bytes.data(), 8, reply.result);
  return bytes;
}

std::optional<Reply> DecodeReply(const std::byte* bytes) {
  if (Get<std::uint32_t>(bytes, 0) != kReplyMagic) return std::nullopt;
  const auto status = Get<std::uint32_t>(bytes, 4);
  if (status > static_cast<std::uint32_t>(ReplyStatus::kBusy)) return std::nullopt;
  return Reply{static_cast<ReplyStatus>(status), Get<std::int64_t>(bytes, 8)};
}

bool MayCross(RequestKind kind, UINT message) {
  switch (kind) {
    case RequestKind::kProbe: return true;
    case RequestKind::kSend:
      if (message == WM_COPYDATA) return true;
      break;
    case RequestKind::kPost: break;
  }
  // A posted WM_COPYDATA ends up here and is refused, since it lies below WM_USER and is neither
  // of the two named messages.
  return message == WM_NULL || message == WM_CLOSE || (message >= WM_USER && message <= 0xFFFF);
}

}  // namespace win32::ipc
