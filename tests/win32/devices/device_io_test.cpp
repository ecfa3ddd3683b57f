// Devices in this process: opening "\\.\NAME", control calls with their
// buffers, closing, and the names and calls that are refused.
#include <win32/device_io.h>
#include <win32/devices.h>
#include <win32/error.h>
#include <win32/event.h>

#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Echoes its input reversed, claims `claim` bytes more than it wrote when
// asked to, and fails code 99.
class EchoDevice final : public win32::DeviceDriver {
 public:
  // The event is noted before the answer, so a refused open still leaves "open" in the list.
  bool Open() override {
    events.push_back("open");
    return acceptOpens;
  }
  DWORD Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override {
    events.push_back("control " + std::to_string(code));
    // This path leaves *returned untouched; the error code is the whole answer.
    if (code == 99) return ERROR_INVALID_FUNCTION;
    // The smaller size bounds the copy. For input {1, 2, 3} and room for 8, count is 3 and the
    // output starts 3, 2, 1. With both sizes 0 the loop doesn't run, so null buffers are never
    // read or written.
    const DWORD count = std::min(inSize, outSize);
    for (DWORD i = 0; i < count; ++i)
      static_cast<BYTE*>(out)[i] = static_cast<const BYTE*>(in)[inSize - 1 - i];
    *returned = count + claim;
    return ERROR_SUCCESS;
  }
  void Close() override { events.push_back("close"); }

  std::vector<std::string> events;
  bool acceptOpens = true;
  DWORD claim = 0;
};

// The fixture shares device_ with the registry, so a test can change its settings after
// registration and still read its events once the name is gone.
class DeviceIo : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(win32::RegisterDevice("ECHO", device_)); }
  // The name must be freed after a test, because registering it again while it is taken fails and
  // the next SetUp asserts success.
  void TearDown() override { win32::UnregisterDevice("ECHO"); }
  // The default disposition 0 is accepted for opening, as OPEN_EXISTING is; CREATE_ALWAYS is
  // refused.
  static HANDLE Open(const char* path, DWORD disposition = 0) {
    return CreateFileA(path, 0, 0, nullptr, disposition, FILE_FLAG_OVERLAPPED, nullptr);
  }
  std::shared_ptr<EchoDevice> device_ = std::make_shared<EchoDevice>();
};

TEST_F(DeviceIo, OpensControlsAndClosesADeviceByItsName) {
  HANDLE handle = Open("\\\\.\\echo");  // names compare without case
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  BYTE in[3] = {1, 2, 3};
  BYTE out[8] = {};
  // The odd start value proves that the call writes the count.
  DWORD returned = 77;
  ASSERT_TRUE(DeviceIoControl(handle, 13, in, sizeof in, out, sizeof out, &returned, nullptr));
  EXPECT_EQ(returned, 3u);
  EXPECT_THAT(std::vector<BYTE>(out, out + 3), ElementsAre(3, 2, 1));
  ASSERT_TRUE(DeviceIoControl(handle, 14, nullptr, 0, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(returned, 0u);
  EXPECT_TRUE(CloseHandle(handle));
  // Read before the call on the closed handle below, the list shows one open and one close around
  // the two controls.
  EXPECT_THAT(device_->events, ElementsAre("open", "control 13", "control 14", "close"));
  EXPECT_FALSE(DeviceIoControl(handle, 13, nullptr, 0, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(DeviceIo, TheDevicesErrorReachesTheCaller) {
  HANDLE handle = Open("\\\\.\\ECHO");
  DWORD returned = 0;
  // The code that Control returns turns into a FALSE result plus the last error.
  EXPECT_FALSE(DeviceIoControl(handle, 99, nullptr, 0, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  CloseHandle(handle);
}

TEST_F(DeviceIo, ADeviceCannotClaimMoreOutputThanThereWasRoomFor) {
  device_->claim = 1000;
  HANDLE handle = Open("\\\\.\\ECHO");
  BYTE in[2] = {5, 6}, out[4] = {};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(handle, 1, in, 2, out, 4, &returned, nullptr));
  // The driver copies 2 bytes and reports 2 + 1000 = 1002. The call caps this at the output size,
  // 4, not at the 2 bytes really written.
  EXPECT_EQ(returned, 4u);
  CloseHandle(handle);
}

TEST_F(DeviceIo, AnOverlappedRecordIsCompletedAndItsEventSet) {
  HANDLE handle = Open("\\\\.\\ECHO");
  // The event is manual-reset and starts unsignalled, so the wait with timeout 0 succeeds only if
  // the control call has already set it.
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  OVERLAPPED overlapped{};
  overlapped.hEvent = done;
  BYTE in[1] = {9}, out[1] = {};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(handle, 2, in, 1, out, 1, &returned, &overlapped));
  EXPECT_EQ(WaitForSingleObject(done, 0), WAIT_OBJECT_0);
  // InternalHigh carries the number of bytes transferred, here the single echoed byte.
  EXPECT_EQ(overlapped.InternalHigh, 1u);
  CloseHandle(done);
  CloseHandle(handle);
}

TEST_F(DeviceIo, RefusesWhatIsNotAnOpenableDevice) {
  struct Case {
    const char* path;
    DWORD disposition;
    DWORD error;
  };
  // Besides an unknown name, the cases cover a device name without its prefix, a host path, a
  // prefix with nothing after it and a path that continues behind a registered name.
  for (const Case& c : {Case{"\\\\.\\NOSUCH", 0, ERROR_FILE_NOT_FOUND}, Case{"ECHO", 0, ERROR_FILE_NOT_FOUND},
                        Case{"/dev/null", 0, ERROR_FILE_NOT_FOUND}, Case{"\\\\.\\", 0, ERROR_FILE_NOT_FOUND},
                        Case{"\\\\.\\ECHO\\..\\x", 0, ERROR_FILE_NOT_FOUND},
                        Case{"\\\\.\\ECHO", 2 /* CREATE_ALWAYS */, ERROR_INVALID_PARAMETER}}) {
    SetLastError(0);
    EXPECT_EQ(Open(c.path, c.disposition), INVALID_HANDLE_VALUE) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
  EXPECT_EQ(CreateFileA(nullptr, 0, 0, nullptr, 0, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_NE(Open("\\\\.\\ECHO", OPEN_EXISTING), INVALID_HANDLE_VALUE);
}

TEST_F(DeviceIo, ADeviceMayRefuseToBeOpened) {
  device_->acceptOpens = false;
  EXPECT_EQ(Open("\\\\.\\ECHO"), INVALID_HANDLE_VALUE);
  // A false from the driver's Open reaches the caller as ERROR_ACCESS_DENIED.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_THAT(device_->events, ElementsAre("open"));  // refused: never closed
}

TEST_F(DeviceIo, ControlCallsOnOtherHandlesAndWithMissingBuffersFail) {
  // An event is a live handle of the wrong kind, so the control call must check the type and not
  // just whether the handle exists.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD returned = 0;
  EXPECT_FALSE(DeviceIoControl(event, 13, nullptr, 0, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(event);
  HANDLE handle = Open("\\\\.\\ECHO");
  // A null input with size 4 is refused by DeviceIoControl itself: EchoDevice would have copied
  // min(4, 0) = 0 bytes and reported success.
  EXPECT_FALSE(DeviceIoControl(handle, 13, nullptr, 4, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(handle);
}

TEST_F(DeviceIo, RegistrationChecksNamesAndKeepsOpenHandlesAfterUnregistering) {
  EXPECT_FALSE(win32::RegisterDevice("echo", std::make_shared<EchoDevice>()));  // taken
  // Empty names, spaces, both kinds of slash and ".." are refused, as are a name of 65 characters
  // and a null device below.
  for (const char* bad : {"", "A B", "A\\B", "..", "A/B"})
    EXPECT_FALSE(win32::RegisterDevice(bad, std::make_shared<EchoDevice>())) << bad;
  EXPECT_FALSE(win32::RegisterDevice(std::string(65, 'A'), std::make_shared<EchoDevice>()));
  EXPECT_FALSE(win32::RegisterDevice("NULLDRIVER", nullptr));

  HANDLE handle = Open("\\\\.\\ECHO");
  win32::UnregisterDevice("ECHO");
  EXPECT_EQ(Open("\\\\.\\ECHO"), INVALID_HANDLE_VALUE);
  DWORD returned = 0;
  // Unregistering removes the name but not the open handle, which still reaches the device.
  EXPECT_TRUE(DeviceIoControl(handle, 5, nullptr, 0, nullptr, 0, &returned, nullptr));
  CloseHandle(handle);
  // The refused second open left no event, so it never got to the driver.
  EXPECT_THAT(device_->events, ElementsAre("open", "control 5", "close"));
  // The name is free again after unregistering.
  EXPECT_TRUE(win32::RegisterDevice("ECHO", device_));
}

}  // namespace
