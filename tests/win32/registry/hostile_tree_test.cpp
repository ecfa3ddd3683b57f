// A registry tree that someone else has tampered with: a FIFO where a value
// file belongs, a lock that another process never releases, a key of very
// many values. Each costs a bounded time and gives a clear error.
#include "registry_fixture.h"

#include <child_within.h>

#include <win32/debug.h>
#include <win32/settings.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

namespace registry_test {
namespace {

using duopanel::test::RunInChildWithin;

class HostileTree : public RegistryTest {};

TEST_F(HostileTree, AFifoInPlaceOfTheValueFileIsRefusedWithoutBlocking) {
  ASSERT_EQ(mkfifo(ValueFile().c_str(), 0600), 0);
  const int status = RunInChildWithin(std::chrono::seconds(20), [&] {
    win32::ClearDebugOutput();
    DWORD size = 0;
    if (RegQueryValueExA(key_, "Port", nullptr, nullptr, nullptr, &size) != ERROR_REGISTRY_CORRUPT) return 1;
    const DWORD one = 1;
    if (RegSetValueExA(key_, "Port", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4) !=
        ERROR_REGISTRY_CORRUPT)
      return 2;
    return win32::DebugOutputText().find("not a regular file") != std::string::npos ? 0 : 3;
  });
  EXPECT_EQ(status, 0);
  struct stat info {};
  ASSERT_EQ(lstat(ValueFile().c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";
}

TEST_F(HostileTree, AHeldLockGivesAClearErrorInBoundedTimeAndChangesNothing) {
  SetDword(key_, "Port", 1);
  const std::string before = ReadFile(ValueFile());
  // flock locks belong to an open file: this one conflicts with the
  // registry's own even inside one process.
  const int holder = open((RegistryRoot() / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);

  const int status = RunInChildWithin(std::chrono::seconds(30), [&] {
    setenv("DUOPANEL_REGISTRY_LOCK_MS", "300", 1);
    win32::settings::Reload();
    win32::ClearDebugOutput();
    const DWORD two = 2;
    if (RegSetValueExA(key_, "Port", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4) != ERROR_LOCK_VIOLATION)
      return 1;
    HKEY created = nullptr;
    const std::string subKey = KeyPath() + "\\New";
    if (RegCreateKeyExA(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created,
                        nullptr) != ERROR_LOCK_VIOLATION)
      return 2;
    return win32::DebugOutputText().find("held the registry lock") != std::string::npos ? 0 : 3;
  });
  close(holder);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(ValueFile()), before);
  EXPECT_FALSE(std::filesystem::exists(KeyFolder() / "new"));
  // Once the lock is free again, changes go through.
  SetDword(key_, "Port", 3);
  EXPECT_EQ(Query(key_, "Port").second, Bytes({3, 0, 0, 0}));
}

TEST_F(HostileTree, AKeyOfFiftyThousandValuesReadsWhole) {
  constexpr int kValues = 50'000;
  std::string text = "Windows Registry Editor Version 5.00\n\n";
  for (int i = 0; i < kValues; ++i) text += "\"Extra" + std::to_string(i) + "\"=dword:00000001\n";
  text += "\"Port\"=dword:00000002\n";
  WriteFile(ValueFile(), text);
  EXPECT_EQ(Query(key_, "Port").second, Bytes({2, 0, 0, 0}));
  EXPECT_EQ(Query(key_, "extra49999").second, Bytes({1, 0, 0, 0}));
  char name[32];
  DWORD nameSize = sizeof name;
  ASSERT_EQ(RegEnumValueA(key_, kValues, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Port");
  // A duplicate far down is still found, by its line.
  WriteFile(ValueFile(), text + "\"EXTRA7\"=dword:00000003\n");
  win32::ClearDebugOutput();
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key_, "Port", nullptr, nullptr, nullptr, &size), ERROR_REGISTRY_CORRUPT);
  EXPECT_NE(win32::DebugOutputText().find(":" + std::to_string(kValues + 4) + ":"), std::string::npos)
      << win32::DebugOutputText();
}

TEST_F(HostileTree, AnOpenKeySeesEveryChangeOfItsFile) {
  HKEY reader = Open("", KEY_READ);
  HKEY writer = Open("", KEY_ALL_ACCESS);
  SetDword(writer, "Port", 1);
  EXPECT_EQ(Query(reader, "Port").second, Bytes({1, 0, 0, 0}));
  SetDword(writer, "Port", 2);
  EXPECT_EQ(Query(reader, "Port").second, Bytes({2, 0, 0, 0}));
  // Rewritten in place with the same length, long after it was read.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Query(reader, "Port").second, Bytes({2, 0, 0, 0}));
  std::string text = ReadFile(ValueFile());
  text.replace(text.find("dword:00000002"), 14, "dword:00000007");
  WriteFile(ValueFile(), text);
  EXPECT_EQ(Query(reader, "Port").second, Bytes({7, 0, 0, 0}));
  RegDeleteValueA(writer, "Port");
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(reader, "Port", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace registry_test
