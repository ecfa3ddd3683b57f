// Sharing windows with other processes, and reaching theirs: the provider of
// remote windows that FindWindowA, SendMessageA, PostMessageA and IsWindow
// consult for handles that are not local.
#include <win32/shared_windows.h>

#include "remote_window_table.h"
#include "window_client.h"
#include "window_directory.h"
#include "window_server.h"

#include <win32/debug.h>
#include <win32/messages.h>
#include <win32/remote_windows.h>
#include <win32/settings.h>

#include <strings.h>
#include <unistd.h>

#include <mutex>

using namespace win32::ipc;

namespace win32 {
namespace {

void Report(const std::string& text) { OutputDebugStringA(("remote windows: " + text + "\n").c_str()); }

Clock::time_point ReplyDeadline() {
  static const int timeoutMs = settings::Int("DUOPANEL_REMOTE_TIMEOUT_MS", 5000);
  return Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 1));
}

bool NameMatches(LPCSTR wanted, const std::string& actual) {
  return wanted == nullptr || strcasecmp(wanted, actual.c_str()) == 0;
}

// Sends one request to a window found earlier; the reply when the window
// took it.
std::optional<Reply> Deliver(HWND hwnd, const Request& request, const void* data) {
  const auto window = RemoteWindowTable::Instance().Find(hwnd);
  if (!window) return std::nullopt;
  const Exchange exchange = Transact(window->socketPath, request, data, ReplyDeadline());
  if (!exchange.reply && !exchange.stale) Report("no answer from the window of process " + std::to_string(window->pid));
  if (!exchange.reply || exchange.reply->status != ReplyStatus::kDelivered) return std::nullopt;
  return exchange.reply;
}

HWND FindRemote(LPCSTR className, LPCSTR windowName) {
  const auto directory = WindowDirectory::Open();
  if (!directory) return nullptr;
  const pid_t self = getpid();
  for (const WindowEntry& entry : directory->List()) {
    if (entry.pid == self || !NameMatches(className, entry.className) || !NameMatches(windowName, entry.title))
      continue;
    const std::string socketPath = directory->SocketPath(entry.name);
    const Exchange probe = Transact(socketPath, Request{RequestKind::kProbe, 0, 0, 0, 0}, nullptr, ReplyDeadline());
    if (probe.stale) directory->Remove(entry.name);
    if (probe.reply && probe.reply->status == ReplyStatus::kDelivered)
      return RemoteWindowTable::Instance().HandleFor({socketPath, entry.pid});
  }
  return nullptr;
}

bool SendRemote(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  Request request{RequestKind::kSend, message, wParam, static_cast<std::uint64_t>(lParam), 0};
  const void* data = nullptr;
  if (message == WM_COPYDATA) {
    const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!block || block->cbData > kMaxCopyDataSize || (block->cbData > 0 && !block->lpData)) {
      Report("WM_COPYDATA without a block, or with one over 64 KiB, was not sent");
      return false;
    }
    request.lParamOrDwData = block->dwData;
    request.dataSize = block->cbData;
    data = block->lpData;
  } else if (!MayCross(RequestKind::kSend, message)) {
    Report("message " + std::to_string(message) + " cannot be sent to another process");
    return false;
  }
  const auto reply = Deliver(hwnd, request, data);
  if (!reply) return false;
  *result = static_cast<LRESULT>(reply->result);
  return true;
}

bool PostRemote(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!MayCross(RequestKind::kPost, message)) {
    Report("message " + std::to_string(message) + " cannot be posted to another process");
    return false;
  }
  const auto reply = Deliver(hwnd, {RequestKind::kPost, message, wParam, static_cast<std::uint64_t>(lParam), 0}, nullptr);
  return reply && reply->result != 0;
}

bool IsRemoteWindow(HWND hwnd) { return Deliver(hwnd, {RequestKind::kProbe, 0, 0, 0, 0}, nullptr).has_value(); }

// Installed whenever this file is part of the program.
const bool installedAtLoad = (EnableRemoteWindows(), true);

}  // namespace
}  // namespace win32

// Nothing calls this; the build names it as an undefined symbol
// (-Wl,--undefined=duopanel_link_remote_windows) so that every program that
// links the platform layer contains this file, and with it the provider that
// lets FindWindowA and SendMessageA reach other processes.
extern "C" void duopanel_link_remote_windows() {}

namespace win32 {

void EnableRemoteWindows() {
  static std::once_flag once;
  std::call_once(once, [] {
    SetRemoteWindowProvider({FindRemote, SendRemote, PostRemote, IsRemoteWindow});
  });
}

bool ShareWindow(HWND hwnd) {
  EnableRemoteWindows();
  return WindowServer::Instance().Share(hwnd);
}

void StopSharingWindow(HWND hwnd) { WindowServer::Instance().StopSharing(hwnd); }

}  // namespace win32
