// Finding a window of another process and sending it messages.
#include "window_peer.h"

#include <win32/remote_windows.h>
#include <win32/shared_windows.h>
#include <win32/window.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <thread>
#include <vector>

namespace ipc_test {
namespace {

// Each test gets a peer whose class is named after the test, so that no test
// finds another's window.
class RemoteWindowTest : public ::testing::Test {
 protected:
  // The run directory has to be set before the peer starts, so that both processes look for shared
  // windows in the same place. In a parameterised test the name includes the label, as in
  // "BlockAndResultCrossIntact/PortNumber", so each case has its own class too. A failed ASSERT
  // here skips the test body, which can therefore rely on hwnd_.
  void SetUp() override {
    UsePrivateRunDirectory();
    className_ = std::string("TStereoControl_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    peer_ = std::make_unique<WindowPeer>(className_, "Vireo Stereo Driver");
    ASSERT_TRUE(peer_->ready());
    hwnd_ = FindWindowA(className_.c_str(), "Vireo Stereo Driver");
    ASSERT_NE(hwnd_, nullptr);
  }

  // The block lives on this stack frame, which is enough because SendMessageA returns only after
  // the answer or a failure. The cast is needed because COPYDATASTRUCT holds a non-const pointer.
  // wParam is just a number here, one more input to the digest.
  LRESULT SendBlock(ULONG_PTR dwData, const void* data, DWORD size, WPARAM wParam = 0) {
    COPYDATASTRUCT block{dwData, size, const_cast<void*>(data)};
    return SendMessageA(hwnd_, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&block));
  }

  std::string className_;
  std::unique_ptr<WindowPeer> peer_;
  HWND hwnd_ = nullptr;
};

// The one socket of the peer's window, for talking to it without the API.
std::string PeerSocketPath(pid_t pid) {
  for (const auto& file : std::filesystem::directory_iterator(WindowFolder())) {
    const std::string name = file.path().filename().string();
    // The dash after the process id keeps process 12 from matching the files of process 123.
    if (name.starts_with(std::to_string(pid) + "-") && name.ends_with(".sock")) return file.path().string();
  }
  return {};
}

// Gives a connected descriptor that the caller must close, or -1. The address starts zeroed and
// the copy stops one byte short of its end, so the path stays terminated.
int ConnectRaw(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A request header as the window's process expects it: magic "DPW1", kind,
// message, data size, wParam, dwData.
std::vector<std::byte> RequestHeader(std::uint16_t kind, std::uint32_t message, std::uint32_t dataSize) {
  // Whatever is not set stays zero: bytes 6 and 7 after the kind, and bytes 16 to 31, which hold
  // wParam and dwData. The magic is copied as a little-endian number, so its low byte 0x44, a 'D',
  // comes first.
  std::vector<std::byte> header(32);
  const std::uint32_t magic = 0x31575044;
  std::memcpy(header.data(), &magic, 4);
  std::memcpy(header.data() + 4, &kind, 2);
  std::memcpy(header.data() + 8, &message, 4);
  std::memcpy(header.data() + 12, &dataSize, 4);
  return header;
}

// Whether the other end closes the connection, waiting at most ten seconds
// so that a failure cannot hang the test program.
bool PeerCloses(int fd) {
  pollfd entry{fd, POLLIN, 0};
  char byte;
  while (poll(&entry, 1, 10'000) == 1) {
    const ssize_t got = recv(fd, &byte, 1, 0);
    // recv gives 0 after an orderly close and -1 after a reset, which a socket closed with unread
    // input can cause. Both count as closed. Bytes that arrive before that are read and thrown
    // away.
    if (got <= 0) return true;
  }
  return false;
}

// A null class or title matches anything, a title is compared without regard to case, and when
// both are given both must match. The handle bit marks the window as one of another process.
TEST_F(RemoteWindowTest, FindsTheWindowOfAnotherProcess) {
  EXPECT_EQ(FindWindowA(className_.c_str(), nullptr), hwnd_);
  EXPECT_EQ(FindWindowA(nullptr, "vireo stereo DRIVER"), hwnd_);
  EXPECT_EQ(FindWindowA(className_.c_str(), "Another Driver"), nullptr);
  EXPECT_EQ(FindWindowA("TNoSuchClass", nullptr), nullptr);
  EXPECT_TRUE(IsWindow(hwnd_));
  EXPECT_NE(reinterpret_cast<ULONG_PTR>(hwnd_) & win32::kRemoteWindowHandleBit, 0u);
}

// One WM_COPYDATA to send. Empty data is sent as a null pointer with size 0.
struct BlockCase {
  const char* label;
  ULONG_PTR dwData;
  WPARAM wParam;
  std::vector<BYTE> data;
};

// The product alone would repeat every 256 bytes, so the block number is mixed in: byte 0 is 0 but
// byte 256 is 1. A chunk that is repeated or put in the wrong place therefore changes the digest.
std::vector<BYTE> Pattern(std::size_t size) {
  std::vector<BYTE> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>((i * 131) ^ (i >> 8));
  return bytes;
}

// The cases go from no data at all to 65536 bytes, the largest size that crosses.
// OversizedBlockIsNotSent tries one byte more.
const BlockCase kBlocks[] = {
    {"CommandWithoutData", 1, 0, {}},
    {"PortNumber", 12, 0, {2, 0, 0, 0}},
    {"AllBitsOfDwDataAndWParam", ~ULONG_PTR{0}, ~WPARAM{0} >> 1, {0xFF}},
    {"LargestBlock", 99, 7, Pattern(64 * 1024)},
};

class CopyDataTest : public RemoteWindowTest, public ::testing::WithParamInterface<BlockCase> {};

// The expected digest is computed here from the same values the peer should have received. The
// peer answers -1 instead if its window procedure ran on the wrong thread, and the count of 1
// shows that the block was handled exactly once.
TEST_P(CopyDataTest, BlockAndResultCrossIntact) {
  const BlockCase& c = GetParam();
  const void* data = c.data.empty() ? nullptr : c.data.data();
  const auto size = static_cast<DWORD>(c.data.size());
  EXPECT_EQ(SendBlock(c.dwData, data, size, c.wParam), BlockDigest(c.wParam, c.dwData, data, size));
  EXPECT_EQ(SendMessageA(hwnd_, kCountCopies, 0, 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Blocks, CopyDataTest, ::testing::ValuesIn(kBlocks),
                         [](const auto& info) { return std::string(info.param.label); });

// The zero result alone could also come from the peer, so the copy count is asked for as well:
// neither the block of 65537 bytes nor the message without a block reached the window procedure.
TEST_F(RemoteWindowTest, OversizedBlockIsNotSent) {
  const auto big = Pattern(64 * 1024 + 1);
  EXPECT_EQ(SendBlock(5, big.data(), static_cast<DWORD>(big.size())), 0);
  EXPECT_EQ(SendMessageA(hwnd_, WM_COPYDATA, 0, 0), 0);  // no block at all
  EXPECT_EQ(SendMessageA(hwnd_, kCountCopies, 0, 0), 0);
}

// The lParam of these messages is an address in this process and means nothing in the peer.
// Sending gives 0, posting gives FALSE, and the peer's own count confirms that neither arrived.
TEST_F(RemoteWindowTest, MessagesThatCarryPointersDoNotCross) {
  char text[] = "title";
  EXPECT_EQ(SendMessageA(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)), 0);
  EXPECT_FALSE(PostMessageA(hwnd_, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)));
  EXPECT_EQ(SendMessageA(hwnd_, kCountOthers, 0, 0), 0);
}

TEST_F(RemoteWindowTest, PostedNumbersArriveInOrder) {
  for (LPARAM n = 1; n <= 10; ++n) ASSERT_TRUE(PostMessageA(hwnd_, kAddPosted, 0, n));
  // A sent message overtakes posted ones, as on Windows, so ask until the
  // posted messages have all been handled (or something is plainly wrong).
  LRESULT sum = 0;
  // 1 + 2 + ... + 10 is 55. The loop ends early on -1, the peer's answer when a number came out of
  // turn, and the limit on tries keeps a lost message from looping forever.
  for (int asked = 0; asked < 10'000 && sum >= 0 && sum < 55; ++asked) sum = SendMessageA(hwnd_, kPostedSum, 0, 0);
  EXPECT_EQ(sum, 55);
}

// The parameter is the message that destroys the window, either withdrawing it from sharing or
// leaving it shared. Senders must see the same result in both cases.
class DestroyedWindowTest : public RemoteWindowTest, public ::testing::WithParamInterface<UINT> {};

TEST_P(DestroyedWindowTest, AnswersZero) {
  EXPECT_EQ(SendMessageA(hwnd_, GetParam(), 0, 0), 1);
  const BYTE byte = 1;
  EXPECT_EQ(SendBlock(1, &byte, 1), 0);  // its process is still running
  EXPECT_FALSE(IsWindow(hwnd_));
  EXPECT_EQ(FindWindowA(className_.c_str(), nullptr), nullptr);
  // The peer outlives its window until Wait lets it go, so the zeros above come from the missing
  // window and not from a dead process. Status 0 means it then ended normally.
  EXPECT_EQ(peer_->Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(WithdrawnOrNot, DestroyedWindowTest, ::testing::Values(kDestroy, kDestroyOnly),
                         [](const auto& info) { return info.param == kDestroy ? "Withdrawn" : "LeftShared"; });

// A killed process cannot withdraw its window, so its files stay behind. Once the calls here have
// run into the dead window, no file with that process id may be left in the folder.
TEST_F(RemoteWindowTest, WindowOfAKilledProcessAnswersZeroAndIsTidiedAway) {
  const pid_t pid = peer_->pid();
  peer_->Kill();
  EXPECT_EQ(SendBlock(1, nullptr, 0), 0);
  EXPECT_FALSE(IsWindow(hwnd_));
  EXPECT_EQ(FindWindowA(className_.c_str(), nullptr), nullptr);
  for (const auto& file : std::filesystem::directory_iterator(WindowFolder()))
    EXPECT_FALSE(file.path().filename().string().starts_with(std::to_string(pid) + "-")) << file.path();
}

TEST_F(RemoteWindowTest, StalledSenderDoesNotHoldUpOthers) {
  const int stalled = ConnectRaw(PeerSocketPath(peer_->pid()));
  ASSERT_GE(stalled, 0);
  const auto header = RequestHeader(1, WM_COPYDATA, 100);
  // Only 10 of the header's 32 bytes are sent, so the peer has to keep waiting for the rest while
  // it serves the next sender.
  ASSERT_EQ(send(stalled, header.data(), 10, MSG_NOSIGNAL), 10);  // part of a header, then nothing

  const BYTE data[] = {1, 2, 3};
  EXPECT_EQ(SendBlock(12, data, 3), BlockDigest(0, 12, data, 3));
  EXPECT_TRUE(PeerCloses(stalled));  // dropped once its time is up
  close(stalled);
  // One copy, the complete one: the partial request never became a message.
  EXPECT_EQ(SendMessageA(hwnd_, kCountCopies, 0, 0), 1);
}

// The window procedure never returns from kHang, so the sender gives up after kReplyTimeoutMs. The
// peer has to be killed because it can no longer leave its message loop.
TEST_F(RemoteWindowTest, WindowThatStopsAnsweringAnswersZero) {
  EXPECT_EQ(SendMessageA(hwnd_, kHang, 0, 0), 0);  // after the reply time-out
  peer_->Kill();
}

// Peers of our own user that would keep everyone else out.

TEST_F(RemoteWindowTest, AWindowBusyWithACommandIsStillFound) {
  EXPECT_EQ(SendMessageA(hwnd_, kHang, 0, 0), 0);
  // The probe does not wait behind the command that never ends; the next
  // command does, and gives up.
  EXPECT_EQ(FindWindowA(className_.c_str(), "Vireo Stereo Driver"), hwnd_);
  EXPECT_TRUE(IsWindow(hwnd_));
  // This 0 comes from the time-out, not from the peer's counter, since the window's thread is
  // still stuck in kHang.
  EXPECT_EQ(SendMessageA(hwnd_, kCountCopies, 0, 0), 0);
  peer_->Kill();
}

// The 200 connections send nothing and stay open during both the search and the block, so neither
// may depend on earlier connections being finished first.
TEST_F(RemoteWindowTest, IdleConnectionsDoNotHideTheWindow) {
  const std::string path = PeerSocketPath(peer_->pid());
  std::vector<int> idle;
  for (int i = 0; i < 200; ++i) {
    const int fd = ConnectRaw(path);
    ASSERT_GE(fd, 0);
    idle.push_back(fd);
  }
  EXPECT_EQ(FindWindowA(className_.c_str(), "Vireo Stereo Driver"), hwnd_);
  const BYTE data[] = {4, 5, 6};
  EXPECT_EQ(SendBlock(7, data, 3), BlockDigest(0, 7, data, 3));
  for (int fd : idle) close(fd);
}

TEST_F(RemoteWindowTest, AFloodOfConnectionsDoesNotHideTheWindow) {
  const std::string path = PeerSocketPath(peer_->pid());
  std::atomic<bool> flooding{true};
  std::atomic<int> made{0};
  // Connects and keeps the latest 100 connections open, as fast as it can.
  std::thread flood([&] {
    std::deque<int> open;
    while (flooding) {
      const int fd = ConnectRaw(path);
      if (fd >= 0) {
        open.push_back(fd);
        ++made;
      }
      // Closing the oldest connection keeps about 100 open while new ones keep coming, so the peer
      // sees both held and dropped connections.
      if (open.size() > 100) {
        close(open.front());
        open.pop_front();
      }
    }
    for (int fd : open) close(fd);
  });
  while (made < 200) std::this_thread::yield();
  // Results are counted here and checked after the join. An ASSERT that left the test early would
  // destroy a running thread, which ends the whole program.
  int found = 0;
  int answered = 0;
  for (int i = 0; i < 20; ++i) {
    found += FindWindowA(className_.c_str(), "Vireo Stereo Driver") == hwnd_;
    const BYTE data[] = {static_cast<BYTE>(i)};
    answered += SendBlock(1, data, 1) == BlockDigest(0, 1, data, 1);
  }
  // The thread only stops when it sees this flag, so it must be cleared before the join.
  flooding = false;
  flood.join();
  EXPECT_EQ(found, 20);
  EXPECT_EQ(answered, 20);
  // The loop above began at about 200 connections, so a higher count shows that the flood went on.
  EXPECT_GT(made, 200);
}

// Bytes written straight to the peer's socket, which it must refuse.
struct RawCase {
  const char* label;
  std::vector<std::byte> bytes;
};

// The bytes start 11, 48, 85, so they do not match the magic. There are 64 of them, twice the
// length of a header.
std::vector<std::byte> Garbage() {
  std::vector<std::byte> bytes(64);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::byte>(i * 37 + 11);
  return bytes;
}

// The first three cases announce data that is never sent. 1 << 20 is sixteen times the largest
// block, and 0xFFFFFFFF is the most the size field can hold.
const RawCase kRawCases[] = {
    {"BlockOverTheLimit", RequestHeader(1, WM_COPYDATA, 1u << 20)},
    {"HugeBlock", RequestHeader(1, WM_COPYDATA, 0xFFFFFFFF)},
    {"DataWithAPostedMessage", RequestHeader(2, WM_USER, 4)},
    {"UnknownKind", RequestHeader(9, WM_USER, 0)},
    {"Garbage", Garbage()},
};

class RawRequestTest : public RemoteWindowTest, public ::testing::WithParamInterface<RawCase> {};

TEST_P(RawRequestTest, IsDroppedAndTheWindowLivesOn) {
  const int fd = ConnectRaw(PeerSocketPath(peer_->pid()));
  ASSERT_GE(fd, 0);
  const auto& bytes = GetParam().bytes;
  ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  EXPECT_TRUE(PeerCloses(fd));
  close(fd);
  // A failed call would give 0 as well, so IsWindow is asked afterwards to show that the window
  // still answers.
  EXPECT_EQ(SendMessageA(hwnd_, kCountCopies, 0, 0), 0);
  EXPECT_TRUE(IsWindow(hwnd_));
}

INSTANTIATE_TEST_SUITE_P(Requests, RawRequestTest, ::testing::ValuesIn(kRawCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(RemoteWindowTest, IndexIsPrivateAndIgnoresWhatIsNotAnEntry) {
  struct stat info {};
  ASSERT_EQ(stat(WindowFolder().c_str(), &info), 0);
  // No permission bit for group or others may be set on the folder.
  EXPECT_EQ(info.st_mode & 077, 0u);
  EXPECT_EQ(info.st_uid, geteuid());

  const std::string folder = WindowFolder();
  // Three files that must neither stop the search nor match: one with a process id that is not a
  // number, one whose name has no process id, and one with the right class and title whose pid
  // line contradicts its file name.
  std::ofstream(folder + "/" + std::to_string(getppid()) + "-1.window") << "duopanel-window 1\npid=oops\n";
  std::ofstream(folder + "/notes.window") << "anything";
  std::ofstream(folder + "/" + std::to_string(peer_->pid()) + "-99.window")
      << "duopanel-window 1\npid=1\nclass=" << className_ << "\ntitle=Vireo Stereo Driver\n";
  EXPECT_EQ(FindWindowA(className_.c_str(), "Vireo Stereo Driver"), hwnd_);
  EXPECT_EQ(FindWindowA("anything", nullptr), nullptr);
}

// Only a live top-level window can be shared. The child is refused while it exists, the made-up
// handle is refused outright, and the top window is refused once destroyed.
TEST(ShareWindow, RefusesChildWindowsAndNonWindows) {
  UsePrivateRunDirectory();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ShareWindowTestClass";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND top = CreateWindowExA(0, wc.lpszClassName, "top", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
  HWND child = CreateWindowExA(0, wc.lpszClassName, "child", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(win32::ShareWindow(child));
  EXPECT_FALSE(win32::ShareWindow(reinterpret_cast<HWND>(0x12345678)));
  DestroyWindow(top);
  EXPECT_FALSE(win32::ShareWindow(top));
}

}  // namespace
}  // namespace ipc_test
