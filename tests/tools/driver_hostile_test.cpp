// A driver that others try to get in the way of: a second driver started
// while its window cannot be found, a registry lock that another process
// holds, a FIFO where its configuration belongs.
#include "tools_fixture.h"

#include <vireo/protocol.h>

#include <win32/run_directory.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tools_test {
namespace {

const std::filesystem::path kDriver = glasses_test::ToolsFolder() / "vireo-driver";

bool Mentions(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Holds the registry's own lock, as a process that hangs while changing a
// value would.
class HeldRegistryLock {
 public:
  HeldRegistryLock() {
    const std::filesystem::path root = std::getenv("DUOPANEL_REGISTRY");
    std::filesystem::create_directories(root);
    fd_ = open((root / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    held_ = fd_ >= 0 && flock(fd_, LOCK_EX) == 0;
  }
  ~HeldRegistryLock() { close(fd_); }
  HeldRegistryLock(const HeldRegistryLock&) = delete;
  HeldRegistryLock& operator=(const HeldRegistryLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// Sets an environment variable for the scope (the driver inherits it).
class ScopedSetting {
 public:
  ScopedSetting(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  ~ScopedSetting() { unsetenv(name_); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  const char* name_;
};

TEST_F(ToolsTest, SecondDriverIsRefusedEvenWhenTheFirstCannotBeFound) {
  DriverProcess first;
  ASSERT_TRUE(first.Ready());
  // Hide the first driver's window from every finder.
  const auto windows = win32::PrivateRunDirectory("windows");
  ASSERT_TRUE(windows);
  for (const auto& entry : std::filesystem::directory_iterator(*windows))
    if (entry.path().extension() == ".window") std::filesystem::remove(entry.path());
  ASSERT_EQ(glasses_test::FindDriverWindow(), nullptr);

  ToolRun run(kDriver, {"on"});
  EXPECT_EQ(run.Wait(), 1);
  const std::string errors = run.Errors();
  EXPECT_TRUE(Mentions(errors, "another driver already runs for HKEY_CURRENT_USER\\SOFTWARE\\Lumadex")) << errors;
  EXPECT_TRUE(Mentions(errors, std::to_string(first.Pid()).c_str())) << errors;
  EXPECT_EQ(key_.ReadInteger("Active"), 0);  // the refused start switched nothing
  // The Duoview driver has a key of its own and starts beside it.
  DriverProcess duoview({"--duoview"}, glasses_test::kDuoviewWindowTitle);
  EXPECT_TRUE(duoview.Ready());
}

TEST_F(ToolsTest, HeldRegistryLockStopsTheStartInBoundedTimeWithAClearError) {
  HeldRegistryLock lock;
  ASSERT_TRUE(lock.held());
  ScopedSetting wait("DUOPANEL_REGISTRY_LOCK_MS", "300");
  ToolRun run(kDriver, {"on"});
  EXPECT_EQ(run.Wait(), 1);
  const std::string errors = run.Errors();
  EXPECT_TRUE(Mentions(errors, "held the registry lock")) << errors;
  EXPECT_FALSE(key_.Exists());
  EXPECT_EQ(glasses_test::FindDriverWindow(), nullptr);
}

// Held up while it prepares, the driver has switched nothing yet, and a
// termination signal ends it at once.
TEST_F(ToolsTest, TerminationSignalEndsADriverHeldUpByTheRegistry) {
  HeldRegistryLock lock;
  ASSERT_TRUE(lock.held());
  ScopedSetting wait("DUOPANEL_REGISTRY_LOCK_MS", "60000");
  ToolRun driver(kDriver, {"--verbose", "on"});
  // Long enough for the driver to be waiting for the lock.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(kill(driver.Pid(), SIGTERM), 0);
  EXPECT_EQ(driver.Wait(std::chrono::seconds(10)), 0);
  EXPECT_TRUE(Mentions(driver.Errors(), "received SIGTERM while starting")) << driver.Errors();
  EXPECT_FALSE(key_.Exists());
}

TEST_F(ToolsTest, AFifoInPlaceOfTheConfigurationIsRefused) {
  key_.WriteInteger("Mode", 1);  // makes the key's folder
  std::filesystem::remove(key_.ValueFile());
  ASSERT_EQ(mkfifo(key_.ValueFile().c_str(), 0600), 0);
  ToolRun run(kDriver, {"on"});
  EXPECT_EQ(run.Wait(), 1);
  const std::string errors = run.Errors();
  EXPECT_TRUE(Mentions(errors, "not a regular file")) << errors;
  struct stat info {};
  ASSERT_EQ(lstat(key_.ValueFile().c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  std::filesystem::remove(key_.ValueFile());
}

}  // namespace
}  // namespace tools_test
