// duopanel-stereo-driver: the stereo multimedia driver "STEREO" of the
// section "Drivers", as a program of its own.
//
//   duopanel-stereo-driver [--log=FILE] [--seconds=S]
//
// While it runs, OpenDriver(L"STEREO", L"Drivers", ...) in another process
// of the user opens it and CloseDriver closes it; each open and close is
// written as a line ("open", "close") to FILE (appended) and to stderr. It
// runs until interrupted (SIGINT, SIGTERM, SIGHUP) or for S seconds.
#include <win32/installable_driver.h>
#include <win32/messages.h>
#include <win32/thread.h>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr wchar_t kDriverName[] = L"STEREO";
constexpr wchar_t kSection[] = L"Drivers";

class StereoDriver final : public win32::InstallableDriver {
 public:
  explicit StereoDriver(std::string logPath) : logPath_(std::move(logPath)) {}
  bool Open(LPARAM) override {
    Record("open");
    return true;
  }
  void Close() override { Record("close"); }

 private:
  void Record(const char* event) const {
    std::fprintf(stderr, "duopanel-stereo-driver: %s\n", event);
    if (logPath_.empty()) return;
    const int fd = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string line = std::string(event) + "\n";
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
  }
  std::string logPath_;
};

struct Options {
  std::string log;
  double seconds = 0;  // 0: until interrupted
};

bool Parse(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--log=", 0) == 0 && argument.size() > 6) {
      options->log = argument.substr(6);
    } else if (argument.rfind("--seconds=", 0) == 0) {
      char* end = nullptr;
      options->seconds = std::strtod(argument.c_str() + 10, &end);
      if (*end != '\0' || !(options->seconds > 0) || options->seconds > 31536000) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, &options)) {
    std::fprintf(stderr, "usage: duopanel-stereo-driver [--log=FILE] [--seconds=S]\n");
    return 2;
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any thread starts

  if (!win32::RegisterDriver(kDriverName, kSection, std::make_shared<StereoDriver>(options.log)) ||
      !win32::ShareDriver(kDriverName, kSection)) {
    std::fprintf(stderr, "duopanel-stereo-driver: cannot offer the driver STEREO\n");
    return 1;
  }
  std::fprintf(stderr, "duopanel-stereo-driver: STEREO is installed\n");

  // A stop signal or the end of the time ends the message loop.
  const DWORD mainThread = GetCurrentThreadId();
  std::thread watcher([&] {
    if (options.seconds > 0) {
      const auto ns = static_cast<long long>(options.seconds * 1e9);
      const timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
      sigtimedwait(&signals, nullptr, &timeout);
    } else {
      int signal = 0;
      sigwait(&signals, &signal);
    }
    PostThreadMessageA(mainThread, WM_QUIT, 0, 0);
  });
  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  watcher.join();
  win32::UnregisterDriver(kDriverName, kSection);
  return 0;
}
