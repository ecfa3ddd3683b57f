// Another user of the machine cannot reach the driver: neither through the
// window functions nor by connecting to its socket. Needs root, to act as
// that other user.
#include "tools_fixture.h"

#include <vireo/protocol.h>

#include <grp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace tools_test {
namespace {

constexpr uid_t kNobody = 65534;

// Runs `attempt` in a child process as user nobody; the child's exit status.
int AsAnotherUser(const std::function<int()>& attempt) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0)
      _exit(99);
    _exit(attempt());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class OtherUserTest : public ToolsTest {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    ToolsTest::SetUp();
    driver_ = std::make_unique<DriverProcess>(std::vector<std::string>{"off"});
    ASSERT_TRUE(driver_->Ready());
  }

  std::unique_ptr<DriverProcess> driver_;
};

TEST_F(OtherUserTest, CannotConnectToTheDriversSocket) {
  std::vector<std::string> sockets;
  const auto folder = glasses_test::ScratchFolder() / "duopanel" / "windows";
  for (const auto& file : std::filesystem::directory_iterator(folder))
    if (file.path().extension() == ".sock") sockets.push_back(file.path().string());
  ASSERT_FALSE(sockets.empty());
  const std::string before = FileText(key_.ValueFile());

  for (const std::string& path : sockets) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Only system calls in the child: it is a fork of a program with threads.
    const int connected = AsAnotherUser([&] {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      return connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 1 : 0;
    });
    EXPECT_EQ(connected, 0) << path;
  }
  EXPECT_EQ(FileText(key_.ValueFile()), before);
}

TEST_F(OtherUserTest, HelperOfAnotherUserDoesNotSwitchOurGlasses) {
  const std::string before = FileText(key_.ValueFile());
  const std::string shutctl = (glasses_test::ToolsFolder() / "shutctl.exe").string();
  const int status = AsAnotherUser([&] {
    char* argv[] = {const_cast<char*>(shutctl.c_str()), const_cast<char*>("on"), nullptr};
    execv(shutctl.c_str(), argv);
    return 98;
  });
  if (status == 98) GTEST_SKIP() << "another user cannot run the tools where they are built";
  EXPECT_NE(status, 0);
  EXPECT_EQ(FileText(key_.ValueFile()), before);
  EXPECT_EQ(key_.ReadInteger("Active"), 0);
  EXPECT_EQ(glasses_test::FindDriverWindow(), driver_->Window());
}

}  // namespace
}  // namespace tools_test
