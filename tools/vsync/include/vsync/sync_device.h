// The video-sync device "SXGATE" as the stand-in answers it: a program that
// opens "\\.\SXGATE" and sends control codes 13 (start) and 14 (stop)
// reaches this server, in this process or from another one.
//
// Every call is written as one line to the log file (appended, each line
// whole when it is written) and to stderr: "open", "control 13",
// "control 14", "close". Codes 13 and 14 succeed; any other is recorded and
// refused with ERROR_INVALID_FUNCTION.
//
// Threads: the server runs its own thread, which owns the device's shared
// window and answers every call; construction waits until it serves.
#pragma once

#include <win32/types.h>

#include <string>
#include <thread>

namespace vsync {

constexpr char kSyncDeviceName[] = "SXGATE";
constexpr DWORD kSyncStartCode = 13;
constexpr DWORD kSyncStopCode = 14;

class SyncDeviceServer {
 public:
  // `logPath` empty: stderr only.
  explicit SyncDeviceServer(std::string logPath);
  // Stops serving and withdraws the device.
  ~SyncDeviceServer();
  SyncDeviceServer(const SyncDeviceServer&) = delete;
  SyncDeviceServer& operator=(const SyncDeviceServer&) = delete;

  // False when the device could not be registered or shared (another
  // device of that name in this process, or no private run directory).
  bool Serving() const { return serving_; }

 private:
  void Serve(std::string logPath);

  std::thread thread_;
  DWORD threadId_ = 0;
  bool serving_ = false;
};

}  // namespace vsync
