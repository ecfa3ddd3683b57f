// The registry of devices behind CreateFileA's "\\.\NAME" names.
//
// A program (or a test) registers a DeviceDriver under a name; from then on
// CreateFileA("\\.\NAME") in this process opens it. ShareDevice makes a
// registered device reachable from other processes of the same user too:
// their CreateFileA finds it when no device of their own has the name, and
// their calls reach the driver on the sharing thread, which must run a
// message loop (the device answers through a shared window, see
// shared_windows.h). What crosses between processes: opening, control codes
// with up to 60 KiB of input, and closing; output buffers do not cross (such
// a call fails with ERROR_NOT_SUPPORTED).
//
// Threads: the registry is locked; a driver's calls come from the threads
// that use its handles (for a shared device, from the sharing thread).
#pragma once

#include <win32/types.h>

#include <memory>
#include <string_view>

namespace win32 {

class DeviceDriver {
 public:
  virtual ~DeviceDriver() = default;
  // A handle is being opened; false refuses it (ERROR_ACCESS_DENIED).
  virtual bool Open() = 0;
  // One control call; returns ERROR_SUCCESS or the error the caller sees.
  // *returned starts at 0 and receives the bytes written to `out`.
  virtual DWORD Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) = 0;
  // A handle opened with Open was closed. (A process that ends without
  // closing its handle to a shared device leaves that open in place.)
  virtual void Close() = 0;
};

// Registers `driver` under `name` (without "\\.\"; letters, digits, '_' and
// '-', at most 64). False for such a name already registered or a bad name.
bool RegisterDevice(std::string_view name, std::shared_ptr<DeviceDriver> driver);
// Handles opened before keep their driver until they are closed.
void UnregisterDevice(std::string_view name);

// Shares a registered device with other processes from the calling thread
// (which must pump messages until StopSharingDevice). False when the name
// is not registered here or no private run directory can be had.
bool ShareDevice(std::string_view name);
void StopSharingDevice(std::string_view name);

}  // namespace win32
