/*
 * Serves a small device driver from a thread of its own for as long as the server object lives.
 * The constructor waits until that thread has tried to register and share the device, so the
 * outcome is settled when it returns. The thread then pumps messages until the destructor posts
 * WM_QUIT and joins it.
 */
#include <vsync/sync_device.h>

#include <win32/devices.h>
#include <win32/error.h>
#include <win32/messages.h>
#include <win32/thread.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <future>
#include <memory>

namespace vsync {
namespace {

class SyncDevice final : public win32::DeviceDriver {
 public:
  explicit SyncDevice(std::string logPath) : logPath_(std::move(logPath)) {}
  bool Open() override {
    Record("open");
    return true;
  }
  DWORD Control(DWORD code, const void*, DWORD, void*, DWORD, DWORD*) override {
    Record("control " + std::to_string(code));
    // Record has already run, so a refused code still leaves its line in the log.
    return code == kSyncStartCode || code == kSyncStopCode ? ERROR_SUCCESS : ERROR_INVALID_FUNCTION;
  }
  void Close() override { Record("close"); }

 private:
  void Record(const std::string& event) const {
    std::fprintf(stderr, "duopanel-vsync: %s: %s\n", kSyncDeviceName, event.c_str());
    if (logPath_.empty()) return;
    const int fd = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string line = event + "\n";
    const ssize_t written = ::write(fd, line.data(), line.size());  // one write: the line is whole
    (void)written;
    ::close(fd);
  }

  std::string logPath_;
};

}  // namespace

SyncDeviceServer::SyncDeviceServer(std::string logPath) {
  std::promise<bool> ready;
  std::future<bool> serving = ready.get_future();
  thread_ = std::thread([this, logPath = std::move(logPath), ready = std::move(ready)]() mutable {
    // Stored before the promise is fulfilled, so the id is in place once the constructor's get()
    // returns.
    threadId_ = GetCurrentThreadId();
    const bool registered = win32::RegisterDevice(kSyncDeviceName, std::make_shared<SyncDevice>(logPath));
    const bool shared = registered && win32::ShareDevice(kSyncDeviceName);
    ready.set_value(shared);
    if (shared) {
      MSG message{};
      while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    }
    if (registered) win32::UnregisterDevice(kSyncDeviceName);  // withdraws the shared window too
  });
  serving_ = serving.get();
}

SyncDeviceServer::~SyncDeviceServer() {
  // WM_QUIT makes GetMessageA return 0, which ends the loop. A thread that failed to share the
  // device never enters the loop and ends without a message.
  if (serving_) PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
  thread_.join();
}

}  // namespace vsync
