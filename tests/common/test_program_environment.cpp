// Every test program ends the processes its tests leave behind, and keeps
// its scratch files only when a test failed.
//
// Some tests start programs that start others in turn (a helper that starts
// the glasses driver, a display server, the demo). A process that outlives its
// test keeps the test's output pipe open, and ctest waits for that pipe: one
// driver that came up a moment after its test gave up on it would hold the
// whole run. So each test program makes itself the subreaper of everything it
// starts, which brings orphaned grandchildren back to it, and when its tests
// are done it ends whatever is still running and names it on stderr and in
// $DUOPANEL_TEST_HOME/leftover-processes.log, which the test script prints.
//
// Scratch files: ctest runs each case as its own process, and the cases make
// their folders under $DUOPANEL_TEST_TMP. Each process narrows that variable
// to a folder of its own, <root>/<pid>, before its tests run (its children
// inherit it), and removes the folder once every test has passed, so a full
// run leaves only the files of the cases that failed, for a look afterwards.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace duopanel::test {
namespace {

struct Leftover {
  pid_t pid;
  std::string command;
};

// The command name and parent of a process, from /proc/<pid>/stat; false
// for a zombie or a process that is gone. The name sits in parentheses and
// may itself hold spaces and parentheses. Plain reads, since a process may
// vanish between listing and reading.
bool ReadStat(pid_t pid, std::string* command, pid_t* parent) {
  const int file = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  char buffer[512];
  const ssize_t got = read(file, buffer, sizeof buffer - 1);
  close(file);
  if (got <= 0) return false;
  const std::string text(buffer, static_cast<std::size_t>(got));
  const auto nameStart = text.find('(');
  const auto nameEnd = text.rfind(')');
  if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd < nameStart) return false;
  char state = 0;
  long ppid = 0;
  if (std::sscanf(text.c_str() + nameEnd + 1, " %c %ld", &state, &ppid) != 2) return false;
  *command = text.substr(nameStart + 1, nameEnd - nameStart - 1);
  *parent = static_cast<pid_t>(ppid);
  return state != 'Z';
}

std::vector<Leftover> LivingChildren() {
  std::vector<Leftover> children;
  DIR* processes = opendir("/proc");
  if (!processes) return children;
  while (const dirent* entry = readdir(processes)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    std::string command;
    pid_t parent = 0;
    if (ReadStat(static_cast<pid_t>(pid), &command, &parent) && parent == getpid())
      children.push_back({static_cast<pid_t>(pid), command});
  }
  closedir(processes);
  return children;
}

void Record(const std::vector<Leftover>& leftovers) {
  std::ostringstream line;
  line << "leftover processes after " << program_invocation_short_name << " --gtest_filter="
       << GTEST_FLAG_GET(filter) << ":";
  for (const auto& leftover : leftovers) line << " " << leftover.command << "[" << leftover.pid << "]";
  std::fprintf(stderr, "%s\n", line.str().c_str());
  if (const char* home = std::getenv("DUOPANEL_TEST_HOME"); home && *home) {
    std::ofstream log(std::filesystem::path(home) / "leftover-processes.log", std::ios::app);
    log << line.str() << "\n";
  }
}

// Sends `signal` to every living child, again and again as orphans of the
// dying ones arrive, until none is left or `patience` runs out. Signal 0
// sends nothing and only waits.
bool SignalUntilNoneLeft(int signal, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    const std::vector<Leftover> children = LivingChildren();
    if (children.empty()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (signal != 0)
      for (const auto& child : children) kill(child.pid, signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A child asked to end by its test may still be on its way out: it gets two
// seconds to go by itself. Then a polite SIGTERM, and SIGKILL for whatever
// still runs a second later.
void EndLeftovers() {
  if (SignalUntilNoneLeft(0, std::chrono::seconds(2))) return;
  const std::vector<Leftover> leftovers = LivingChildren();
  if (leftovers.empty()) return;
  Record(leftovers);
  if (!SignalUntilNoneLeft(SIGTERM, std::chrono::seconds(1))) SignalUntilNoneLeft(SIGKILL, std::chrono::seconds(5));
}

// This process's own scratch folder under $DUOPANEL_TEST_TMP, set as the
// new $DUOPANEL_TEST_TMP; empty when no root is set (the cases then use the
// system's temp folder, as before).
std::filesystem::path NarrowScratchRoot() {
  const char* root = std::getenv("DUOPANEL_TEST_TMP");
  if (root == nullptr || *root == '\0') return {};
  const std::filesystem::path own = std::filesystem::path(root) / std::to_string(getpid());
  std::error_code error;
  std::filesystem::remove_all(own, error);
  std::filesystem::create_directories(own, error);
  if (error) return {};
  setenv("DUOPANEL_TEST_TMP", own.c_str(), 1);
  return own;
}

class TestProgramEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    scratch_ = NarrowScratchRoot();
  }
  // The leftovers go first: a child still running could write into the
  // folder while it is removed.
  void TearDown() override {
    EndLeftovers();
    if (!scratch_.empty() && ::testing::UnitTest::GetInstance()->Passed()) {
      std::error_code ignored;
      std::filesystem::remove_all(scratch_, ignored);
    }
  }

 private:
  std::filesystem::path scratch_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TestProgramEnvironment);

}  // namespace
}  // namespace duopanel::test
