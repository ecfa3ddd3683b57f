/*
 * Installs a provider that plays one remote window and checks when the window functions turn to
 * it. Local windows are searched first, and only a miss reaches the provider's find. Sends to a
 * remote handle go to its send callback, whose result becomes the return value. The callbacks
 * record into the fixture, so the provider must be removed before the fixture is gone.
 */
#include "desktop_fixture.h"

#include <win32/remote_windows.h>

#include <cstring>
#include <string>

using namespace desktop_test;

namespace {

// A stand-in for the messaging between processes: one remote window that
// records the WM_COPYDATA it gets.
class RemoteWindowsTest : public DesktopTest {
 protected:
  // The marker bit sets this handle apart from local windows. The low part tells remote windows
  // apart, as with the unknown 0x80 used further down.
  static inline const HWND kRemote = reinterpret_cast<HWND>(win32::kRemoteWindowHandleBit | 0x40);

  void SetUp() override {
    DesktopTest::SetUp();
    win32::RemoteWindowProvider provider;
    // Matches on the class alone; the title is only recorded. Null arguments are logged as empty
    // strings because std::string cannot be built from null.
    provider.find = [this](LPCSTR cls, LPCSTR title) -> HWND {
      lookups_.emplace_back(cls ? cls : "", title ? title : "");
      return cls && std::strcmp(cls, "TStereoControl") == 0 ? kRemote : nullptr;
    };
    provider.send = [this](HWND hwnd, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
      // Returning false says the window is not known here, and the sender then gets 0.
      if (hwnd != kRemote) return false;
      if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        commands_.push_back(data->dwData);
      }
      *result = 77;
      return true;
    };
    provider.isWindow = [](HWND hwnd) { return hwnd == kRemote; };
    // The post callback is left unset, which is why PostMessageA fails for the remote window.
    win32::SetRemoteWindowProvider(std::move(provider));
  }
  void TearDown() override {
    // The callbacks hold this fixture's address, so they must not outlive it.
    win32::SetRemoteWindowProvider({});
    DesktopTest::TearDown();
  }

  std::vector<std::pair<std::string, std::string>> lookups_;
  std::vector<ULONG_PTR> commands_;
};

TEST_F(RemoteWindowsTest, LocalWindowsWinAndOthersAreAskedOfTheProvider) {
  HWND local = Create(WS_POPUP, 0, 0, 5, 5, nullptr, "Vireo Stereo Driver");
  EXPECT_EQ(FindWindowA(kClassName, "Vireo Stereo Driver"), local);
  // An empty list shows that the provider was not consulted at all for a local match.
  EXPECT_TRUE(lookups_.empty());

  EXPECT_EQ(FindWindowA("TStereoControl", "Vireo Stereo Driver"), kRemote);
  ASSERT_EQ(lookups_.size(), 1u);
  EXPECT_EQ(lookups_[0].second, "Vireo Stereo Driver");
  EXPECT_EQ(FindWindowA("Nothing", nullptr), nullptr);
  EXPECT_TRUE(IsWindow(kRemote));
}

TEST_F(RemoteWindowsTest, SendsToRemoteWindowsGoThroughTheProvider) {
  COPYDATASTRUCT data{1, 0, nullptr};
  EXPECT_EQ(SendMessageA(kRemote, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 77);
  EXPECT_EQ(commands_, std::vector<ULONG_PTR>{1});
  EXPECT_FALSE(PostMessageA(kRemote, WM_USER, 0, 0)) << "this provider offers no post";
  const HWND unknown = reinterpret_cast<HWND>(win32::kRemoteWindowHandleBit | 0x80);
  EXPECT_EQ(SendMessageA(unknown, WM_USER, 0, 0), 0);
  EXPECT_FALSE(IsWindow(unknown));
}

TEST_F(RemoteWindowsTest, WithoutAProviderRemoteHandlesAreNoWindows) {
  // TearDown clears the provider again, which does nothing more.
  win32::SetRemoteWindowProvider({});
  EXPECT_EQ(FindWindowA("TStereoControl", nullptr), nullptr);
  EXPECT_FALSE(IsWindow(kRemote));
  EXPECT_EQ(SendMessageA(kRemote, WM_USER, 0, 0), 0);
}

}  // namespace
