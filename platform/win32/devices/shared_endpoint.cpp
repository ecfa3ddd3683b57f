#include "shared_endpoint.h"

#include <win32/error.h>
#include <win32/remote_windows.h>
#include <win32/shared_windows.h>
#include <win32/window.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace win32::devices {
namespace {

struct Endpoints {
  std::mutex mutex;
  std::map<HWND, EndpointHandler> handlers;
  std::vector<std::string> registeredClasses;
};

Endpoints& Table() {
  static Endpoints* endpoints = new Endpoints;  // never destroyed: usable during exit
  return *endpoints;
}

EndpointHandler HandlerOf(HWND hwnd) {
  Endpoints& table = Table();
  std::lock_guard lock(table.mutex);
  const auto it = table.handlers.find(hwnd);
  return it != table.handlers.end() ? it->second : EndpointHandler{};
}

LRESULT CopyDataRequest(const EndpointHandler& handler, const COPYDATASTRUCT* block) {
  if (!handler.control || block == nullptr || block->cbData < sizeof(std::uint64_t) || block->lpData == nullptr)
    return 0;
  std::uint64_t id = 0;
  std::memcpy(&id, block->lpData, sizeof id);
  const auto* input = static_cast<const BYTE*>(block->lpData) + sizeof id;
  const DWORD inputSize = block->cbData - static_cast<DWORD>(sizeof id);
  const DWORD error =
      handler.control(id, static_cast<DWORD>(block->dwData), inputSize > 0 ? input : nullptr, inputSize);
  return static_cast<LRESULT>(error) + 1;
}

LRESULT EndpointProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kEndpointOpen: {
      const EndpointHandler handler = HandlerOf(hwnd);
      return handler.open ? static_cast<LRESULT>(handler.open(lParam)) : 0;
    }
    case kEndpointClose: {
      const EndpointHandler handler = HandlerOf(hwnd);
      if (handler.close) handler.close(static_cast<std::uint64_t>(lParam));
      return 1;
    }
    case WM_COPYDATA:
      return CopyDataRequest(HandlerOf(hwnd), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void EnsureClass(const char* className) {
  Endpoints& table = Table();
  std::lock_guard lock(table.mutex);
  for (const std::string& name : table.registeredClasses)
    if (name == className) return;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = EndpointProc;
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
  table.registeredClasses.emplace_back(className);
}

}  // namespace

HWND OpenEndpoint(const char* className, const std::string& title, EndpointHandler handler) {
  EnsureClass(className);
  HWND hwnd = CreateWindowExA(0, className, title.c_str(), WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (hwnd == nullptr) return nullptr;
  {
    Endpoints& table = Table();
    std::lock_guard lock(table.mutex);
    table.handlers[hwnd] = std::move(handler);
  }
  if (!ShareWindow(hwnd)) {
    CloseEndpoint(hwnd);
    return nullptr;
  }
  return hwnd;
}

void CloseEndpoint(HWND endpoint) {
  if (endpoint == nullptr) return;
  StopSharingWindow(endpoint);
  DestroyWindow(endpoint);
  Endpoints& table = Table();
  std::lock_guard lock(table.mutex);
  table.handlers.erase(endpoint);
}

HWND FindEndpoint(const char* className, const std::string& title) {
  EnableRemoteWindows();
  HWND hwnd = FindWindowA(className, title.c_str());
  // A window of this process with that name is an endpoint being taken
  // down, not another process's device.
  if (hwnd != nullptr && !(reinterpret_cast<ULONG_PTR>(hwnd) & kRemoteWindowHandleBit)) return nullptr;
  return hwnd;
}

std::uint64_t RequestOpen(HWND endpoint, LPARAM param) {
  return static_cast<std::uint64_t>(SendMessageA(endpoint, kEndpointOpen, 0, param));
}

void RequestClose(HWND endpoint, std::uint64_t id) {
  SendMessageA(endpoint, kEndpointClose, 0, static_cast<LPARAM>(id));
}

DWORD RequestControl(HWND endpoint, std::uint64_t id, DWORD code, const void* in, DWORD inSize) {
  if (inSize > kMaxRemoteInput) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> block(sizeof id + inSize);
  std::memcpy(block.data(), &id, sizeof id);
  if (inSize > 0) std::memcpy(block.data() + sizeof id, in, inSize);
  COPYDATASTRUCT data{code, static_cast<DWORD>(block.size()), block.data()};
  const LRESULT answer = SendMessageA(endpoint, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  if (answer <= 0) return ERROR_DEV_NOT_EXIST;
  return static_cast<DWORD>(answer - 1);
}

}  // namespace win32::devices
