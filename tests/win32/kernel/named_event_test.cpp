/*
 * Checks named events, which separate processes share through files in a private run directory. To
 * get a second process, the tests start their own executable again with a role and event names in
 * the environment; a static initializer sees the role, plays it and exits before any test runs.
 * The exit code carries the outcome back, and the parent collects it with waitpid. Events that a
 * helper opens must be created before it starts, since it does not retry. Names contain the
 * process id, and bad files planted by a test are unlinked by it.
 */
#include <win32/error.h>
#include <win32/ticks.h>
#include <win32/event.h>
#include <win32/process.h>
#include <win32/run_directory.h>

#include <gtest/gtest.h>

#include <csignal>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// ---- The helper process ------------------------------------------------------
// Started as "/proc/self/exe" with DUOPANEL_KERNEL_TEST_HELPER set, this
// program plays another process that uses named events, and exits before
// the tests run. Its exit code tells the test what happened.

int RunHelper(const std::string& role, const std::string& first, const std::string& second) {
  if (role == "set") {
    HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, first.c_str());
    // Folds the error into 10 to 19, clear of the other codes: ERROR_FILE_NOT_FOUND, which is 2,
    // comes out as 12.
    if (event == nullptr) return 10 + static_cast<int>(GetLastError() % 10);
    return SetEvent(event) ? 0 : 3;
  }
  if (role == "wait-then-set") {
    HANDLE wait = OpenEventA(SYNCHRONIZE, FALSE, first.c_str());
    HANDLE set = OpenEventA(EVENT_MODIFY_STATE, FALSE, second.c_str());
    // Both names are opened before the wait, so a missing second event shows up as code 4 at once
    // instead of after the signal.
    if (wait == nullptr || set == nullptr) return 4;
    // The wait is limited to a minute so that a helper whose test has failed does not stay behind
    // for ever.
    if (WaitForSingleObject(wait, 60'000) != WAIT_OBJECT_0) return 5;
    return SetEvent(set) ? 0 : 6;
  }
  if (role == "create-and-vanish") {
    // Ends without closing, as a crashing program would.
    return CreateEventA(nullptr, TRUE, TRUE, first.c_str()) != nullptr ? 0 : 7;
  }
  return 99;
}

// Initialized before main, which is what lets the helper role run ahead of the test framework. In
// a normal run the variable is unset and the value is 0.
const int helperRole = [] {
  const char* role = std::getenv("DUOPANEL_KERNEL_TEST_HELPER");
  if (role == nullptr) return 0;
  const char* first = std::getenv("DUOPANEL_KERNEL_TEST_FIRST");
  const char* second = std::getenv("DUOPANEL_KERNEL_TEST_SECOND");
  // _exit runs no destructors or exit handlers, so handles the role left open are not closed by
  // the program.
  _exit(RunHelper(role, first ? first : "", second ? second : ""));
}();

// Starts the helper; returns its pid.
pid_t StartHelper(const std::string& role, const std::string& first, const std::string& second = "") {
  // Copies the environment without earlier helper variables, so that no name occurs twice; 21 is
  // the length of the shared prefix.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DUOPANEL_KERNEL_TEST_", 21) != 0) env.emplace_back(*e);
  env.push_back("DUOPANEL_KERNEL_TEST_HELPER=" + role);
  env.push_back("DUOPANEL_KERNEL_TEST_FIRST=" + first);
  env.push_back("DUOPANEL_KERNEL_TEST_SECOND=" + second);
  std::vector<char*> envp;
  // Pointers are taken only once env is complete, because growing the vector could move the
  // strings they point into.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char arg0[] = "kernel-test-helper";
  char* argv[] = {arg0, nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
  return pid;
}

// Waits for the process and reaps it, so it can be called once per pid. Gives -1 when waitpid
// fails and -2 when a signal ended the process; neither can be a real exit code.
int ExitCodeOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// Names unique to this process, so that parallel test runs do not meet.
std::string UniqueName(const char* what) {
  return std::string("duopanel-test-") + std::to_string(getpid()) + "-" + what;
}

// ---- The tests ---------------------------------------------------------------

TEST(NamedEvent, CreatingAnExistingNameOpensIt) {
  const std::string name = UniqueName("existing");
  HANDLE first = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SUCCESS});
  // Asks for auto reset and a signalled start, the opposite of the first call on both counts, so
  // that either setting would show if it took effect.
  HANDLE second = CreateEventA(nullptr, FALSE, TRUE, name.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT) << "the second call's initial state is ignored";
  SetEvent(first);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0) << "still the first call's manual reset";
  CloseHandle(second);
  CloseHandle(first);
}

TEST(NamedEvent, PrefixesNameTheSameObject) {
  const std::string name = UniqueName("prefixed");
  HANDLE bare = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  // The name was created without a prefix; "Global\" must lead to the same event, not to one of
  // its own.
  HANDLE global = OpenEventA(EVENT_ALL_ACCESS, FALSE, ("Global\\" + name).c_str());
  ASSERT_NE(global, nullptr);
  SetEvent(global);
  EXPECT_EQ(WaitForSingleObject(bare, 0), WAIT_OBJECT_0);
  CloseHandle(global);
  CloseHandle(bare);
}

TEST(NamedEvent, LivesUntilItsLastHandleCloses) {
  const std::string name = UniqueName("lifetime");
  SetLastError(0);
  EXPECT_EQ(OpenEventA(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  HANDLE opened = OpenEventA(SYNCHRONIZE, FALSE, name.c_str());
  ASSERT_NE(opened, nullptr);
  // Closes the creating handle first, which shows that the creator has no special hold on the
  // name.
  CloseHandle(event);
  HANDLE again = OpenEventA(SYNCHRONIZE, FALSE, name.c_str());
  EXPECT_NE(again, nullptr) << "one handle still keeps it";
  CloseHandle(again);
  CloseHandle(opened);
  EXPECT_EQ(OpenEventA(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST(NamedEvent, AnotherProcessSignalsIt) {
  const std::string name = UniqueName("from-other-process");
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(event, nullptr);
  const pid_t helper = StartHelper("set", name);
  EXPECT_EQ(WaitForSingleObject(event, 60'000), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCodeOf(helper), 0);
  CloseHandle(event);
}

// The other process blocks in its own wait until we signal, then answers.
TEST(NamedEvent, TwoProcessesTakeTurns) {
  const std::string ping = UniqueName("ping");
  const std::string pong = UniqueName("pong");
  HANDLE pingEvent = CreateEventA(nullptr, FALSE, FALSE, ping.c_str());
  HANDLE pongEvent = CreateEventA(nullptr, FALSE, FALSE, pong.c_str());
  const pid_t helper = StartHelper("wait-then-set", ping, pong);
  EXPECT_EQ(WaitForSingleObject(pongEvent, 50), WAIT_TIMEOUT) << "the helper answered before it was asked";
  // It does not matter whether the helper has reached its wait: ping is an auto-reset event and
  // keeps the signal until it is taken.
  SetEvent(pingEvent);
  EXPECT_EQ(WaitForSingleObject(pongEvent, 60'000), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCodeOf(helper), 0);
  CloseHandle(pongEvent);
  CloseHandle(pingEvent);
}

// A waiter killed in the middle of its wait (a synchronisation source stopped
// with SIGKILL) must not leave the other processes unable to wait or wake.
TEST(NamedEvent, AWaiterKilledMidWaitLeavesTheOthersWorking) {
  const std::string never = UniqueName("never-set");
  const std::string ping = UniqueName("after-kill-ping");
  const std::string pong = UniqueName("after-kill-pong");
  HANDLE neverEvent = CreateEventA(nullptr, TRUE, FALSE, never.c_str());
  HANDLE pingEvent = CreateEventA(nullptr, FALSE, FALSE, ping.c_str());
  HANDLE pongEvent = CreateEventA(nullptr, FALSE, FALSE, pong.c_str());
  // The helper gets a real second event because it opens both before waiting; without one it would
  // leave with code 4 and there would be no waiter to kill.
  const pid_t doomed = StartHelper("wait-then-set", never, pong);
  Sleep(200);  // let it settle into its wait
  kill(doomed, SIGKILL);
  // The -2 shows that the signal ended it. Had its wait already returned, it would have exited
  // with a code of its own.
  EXPECT_EQ(ExitCodeOf(doomed), -2);

  const pid_t helper = StartHelper("wait-then-set", ping, pong);
  SetEvent(pingEvent);
  EXPECT_EQ(WaitForSingleObject(pongEvent, 10'000), WAIT_OBJECT_0);
  EXPECT_EQ(ExitCodeOf(helper), 0);
  CloseHandle(pongEvent);
  CloseHandle(pingEvent);
  CloseHandle(neverEvent);
}

TEST(NamedEvent, AnEventLeftByAVanishedProcessIsGone) {
  const std::string name = UniqueName("abandoned");
  // ExitCodeOf returns only after the helper has ended, so the open below cannot meet an event
  // that is still held.
  ASSERT_EQ(ExitCodeOf(StartHelper("create-and-vanish", name)), 0);
  SetLastError(0);
  EXPECT_EQ(OpenEventA(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});

  // Leaves a second event behind, so that CreateEventA meets a leftover which no OpenEventA has
  // touched.
  ASSERT_EQ(ExitCodeOf(StartHelper("create-and-vanish", name)), 0);
  HANDLE fresh = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SUCCESS}) << "a new event, not the vanished one";
  // The helper created its event signalled and this call asks for an unsignalled one, so a
  // time-out proves that the old state was not taken over.
  EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_TIMEOUT);
  CloseHandle(fresh);
}

TEST(NamedEvent, NamesCannotLeaveTheRunDirectory) {
  // Used as it stands, this name would climb two directories above the run directory.
  const std::string name = "../../" + UniqueName("escape");
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(event, nullptr);
  // The file must sit directly in the run directory, under the sanitized form of the whole name,
  // and only its owner may read or write it.
  const std::string expected = *win32::PrivateRunDirectory("kernel") + "/event." + win32::SanitizedFileName(name);
  struct stat info {};
  EXPECT_EQ(stat(expected.c_str(), &info), 0) << expected;
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  CloseHandle(event);
}

TEST(NamedEvent, OverlongNamesAreRefused) {
  SetLastError(0);
  EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, std::string(300, 'a').c_str()), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILENAME_EXCED_RANGE});
  // These are only 100 characters, yet they must be refused as well, so the raw length of a name
  // is not what decides.
  EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, std::string(100, '/').c_str()), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILENAME_EXCED_RANGE});
}

// A file that is not ours, or that others may touch, is never used.
TEST(NamedEvent, RefusesFilesThatAreNotPrivateEvents) {
  const std::string dir = *win32::PrivateRunDirectory("kernel");
  const std::string openName = UniqueName("world-readable");
  const std::string openPath = dir + "/event." + openName;
  const int fd = open(openPath.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // The umask may have removed bits from the mode given to open. Under umask 077 the file would be
  // 0600, and the check on foreign access would not be exercised.
  fchmod(fd, 0644);
  close(fd);
  SetLastError(0);
  EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, openName.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  unlink(openPath.c_str());

  const std::string linkName = UniqueName("link");
  const std::string linkPath = dir + "/event." + linkName;
  // The link's target exists and can normally be read, so the refusal has to come from the entry
  // being a link.
  ASSERT_EQ(symlink("/etc/passwd", linkPath.c_str()), 0);
  EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, linkName.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  unlink(linkPath.c_str());

  const std::string junkName = UniqueName("junk");
  const std::string junkPath = dir + "/event." + junkName;
  // Mode 0600 makes this file private, so it gets past the permission check and is turned down for
  // its contents, with a different error.
  const int junk = open(junkPath.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_EQ(write(junk, "not an event", 12), 12);
  close(junk);
  EXPECT_EQ(OpenEventA(SYNCHRONIZE, FALSE, junkName.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
  unlink(junkPath.c_str());
}

}  // namespace
