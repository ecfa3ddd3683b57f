// Values cross between processes, and concurrent writers lose nothing.
#include "registry_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

namespace registry_test {
namespace {

// Runs `body` in a child process; its result is the child's exit status.
pid_t RunInChild(const std::function<int()>& body) {
  // The child leaves through _exit, so it skips the exit handlers and buffered output it inherited
  // and does not go on to run the remaining tests. The exit status carries only eight bits, so
  // `body` should return 0 to 255.
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

// Waits for the child and reaps it. A child killed by a signal gives 128 plus the signal number,
// such as 137 for signal 9, so a crash cannot pass for success; -1 means the wait itself failed.
int ExitStatusOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The name of value `index` of writer `writer`, such as "W3V17". Appended
// piece by piece: GCC 12 at -O2 and above reports a false -Wrestrict overlap
// for a chain that starts with "W" + std::string.
std::string ValueName(char kind, int writer, DWORD index) {
  // The count comes first in this constructor: one copy of `kind`.
  std::string name(1, kind);
  name += std::to_string(writer);
  name += 'V';
  name += std::to_string(index);
  return name;
}

class ProcessTest : public RegistryTest {};

TEST_F(ProcessTest, ValueWrittenByOneProcessIsReadByAnother) {
  const std::string path = KeyPath() + "\\SOFTWARE\\Lumadex\\Vireo Stereo Driver";
  // The child opens the key by its full path and returns a different non-zero number for each
  // step, so a failed status shows where it stopped.
  const pid_t writer = RunInChild([&] {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr))
      return 1;
    const DWORD portNum = 2;
    const char glasses[] = "NURA Glasses";
    // sizeof includes the terminating null, so 13 bytes are stored for the 12 characters.
    if (RegSetValueExA(key, "PortNum", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&portNum), 4) ||
        RegSetValueExA(key, "Glasses", 0, REG_SZ, reinterpret_cast<const BYTE*>(glasses), sizeof glasses))
      return 2;
    return RegCloseKey(key) == ERROR_SUCCESS ? 0 : 3;
  });
  // The writer has to be finished before the key is opened here, or the value might not be there
  // yet.
  ASSERT_EQ(ExitStatusOf(writer), 0);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "PortNum").second, Bytes({2, 0, 0, 0}));
  EXPECT_EQ(Query(key, "Glasses").second, TextBytes("NURA Glasses"));
  RegCloseKey(key);
}

// Six processes each add 40 values to one key, 240 in all. If a writer saved its view of the key
// over another's newer one, some of those values would be missing afterwards.
TEST_F(ProcessTest, ConcurrentWritersKeepEachOthersValues) {
  constexpr int kWriters = 6;
  constexpr int kValuesEach = 40;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(RunInChild([&, w] {
      HKEY key = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath().c_str(), 0, KEY_SET_VALUE, &key)) return 1;
      for (DWORD i = 0; i < kValuesEach; ++i) {
        const std::string name = ValueName('W', w, i);
        // Unique for each writer and index: writer 3 stores 3017 under W3V17. The check below can
        // therefore notice a value that ended up under the wrong name.
        const DWORD value = static_cast<DWORD>(w * 1000) + i;
        if (RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4))
          return 2;
      }
      return 0;
    }));
  }
  // All writers are waited for before any value is read back.
  for (pid_t pid : writers) EXPECT_EQ(ExitStatusOf(pid), 0);

  for (int w = 0; w < kWriters; ++w) {
    for (DWORD i = 0; i < kValuesEach; ++i) {
      const std::string name = ValueName('W', w, i);
      DWORD value = 0;
      DWORD size = sizeof value;
      ASSERT_EQ(RegQueryValueExA(key_, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
                ERROR_SUCCESS)
          << name;
      EXPECT_EQ(value, static_cast<DWORD>(w * 1000) + i);
    }
  }
}

TEST_F(ProcessTest, ConcurrentThreadsKeepEachOthersValues) {
  constexpr int kThreads = 4;
  constexpr DWORD kValuesEach = 25;
  std::vector<std::thread> threads;
  // One slot for each thread, so the threads can count failures without a lock; the join makes the
  // counts visible here.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop changes it while the threads are already running.
    threads.emplace_back([&, t] {
      HKEY key = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath().c_str(), 0, KEY_SET_VALUE, &key)) {
        ++failures[t];
        return;
      }
      for (DWORD i = 0; i < kValuesEach; ++i) {
        const std::string name = ValueName('T', t, i);
        if (RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4)) ++failures[t];
      }
      RegCloseKey(key);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  // Sixteen characters are enough: the longest name, such as T3V24, needs five and a terminating
  // null.
  char name[16];
  DWORD count = 0;
  // RegEnumValueA replaces nameSize with the length of the name it found, so the full buffer size
  // has to be restored before each call. `count` is both the index asked for and the total.
  for (DWORD nameSize = sizeof name; RegEnumValueA(key_, count, name, &nameSize, nullptr, nullptr, nullptr, nullptr) ==
                                     ERROR_SUCCESS;
       nameSize = sizeof name)
    ++count;
  // 4 threads with 25 values each make 100; a lost value or a stray extra one changes the count.
  EXPECT_EQ(count, kThreads * kValuesEach);
}

TEST_F(ProcessTest, ReadersNeverSeeAHalfWrittenFile) {
  // One process rewrites a large value over and over; another keeps reading
  // it and must always find a whole, parseable file with one of the two
  // contents.
  const std::vector<BYTE> first(20000, 0x11);
  // Same length as `first` but different in every byte, so a mixture of two writes equals neither.
  const std::vector<BYTE> second(20000, 0x22);
  // Stored before the child starts, so the reader finds a value from its very first query.
  SetValue(key_, "Blob", REG_BINARY, first);
  const pid_t writer = RunInChild([&] {
    for (int round = 0; round < 200; ++round) {
      // Round 0 writes `second`, since `first` is already there; after that the two alternate, so
      // each write changes the content.
      const auto& data = round % 2 ? first : second;
      if (RegSetValueExA(key_, "Blob", 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size()))) return 1;
    }
    return 0;
  });
  std::vector<BYTE> data(first.size());
  for (int read = 0; read < 200; ++read) {
    // The size is both input and output, so the capacity is set again before each query.
    DWORD size = static_cast<DWORD>(data.size());
    ASSERT_EQ(RegQueryValueExA(key_, "Blob", nullptr, nullptr, data.data(), &size), ERROR_SUCCESS);
    ASSERT_TRUE(data == first || data == second);
  }
  EXPECT_EQ(ExitStatusOf(writer), 0);
}

}  // namespace
}  // namespace registry_test
