// Installable drivers in this process: OpenDriver finds a driver by name and
// section, each open is closed once, and what is not listed is not opened.
#include <win32/installable_driver.h>

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Records the calls that reach a driver, with the open parameter as text, so tests can tell what
// OpenDriver and CloseDriver passed on. "close" carries no handle, so two closes look alike.
// Setting accept to false makes later opens fail after they are noted.
class NotingDriver final : public win32::InstallableDriver {
 public:
  bool Open(LPARAM param) override {
    events.push_back("open " + std::to_string(param));
    return accept;
  }
  void Close() override { events.push_back("close"); }
  std::vector<std::string> events;
  bool accept = true;
};

class InstallableDrivers : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(win32::RegisterDriver(L"STEREO", L"Drivers", driver_)); }
  // Name and section together identify a registration, so both are needed to remove it.
  void TearDown() override { win32::UnregisterDriver(L"STEREO", L"Drivers"); }
  std::shared_ptr<NotingDriver> driver_ = std::make_shared<NotingDriver>();
};

TEST_F(InstallableDrivers, OpensAndClosesEachHandleOnce) {
  HDRVR first = OpenDriver(L"stereo", L"DRIVERS", 7);  // without regard to case
  HDRVR second = OpenDriver(L"STEREO", L"Drivers", 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Both opens share one driver object but get separate handles.
  EXPECT_NE(first, second);
  EXPECT_EQ(CloseDriver(first, 0, 0), 1);
  EXPECT_EQ(CloseDriver(first, 0, 0), 0);  // closed already
  EXPECT_EQ(CloseDriver(second, 0, 0), 1);
  // Two closes for three CloseDriver calls: the repeated one returned 0 without reaching the
  // driver.
  EXPECT_THAT(driver_->events, ElementsAre("open 7", "open 0", "close", "close"));
}

TEST_F(InstallableDrivers, OpensOnlyWhatTheSectionLists) {
  EXPECT_EQ(OpenDriver(L"STEREO", nullptr, 0), nullptr);  // the default section is Drivers32
  EXPECT_EQ(OpenDriver(L"STEREO", L"Other", 0), nullptr);
  EXPECT_EQ(OpenDriver(L"MONO", L"Drivers", 0), nullptr);
  EXPECT_EQ(OpenDriver(nullptr, L"Drivers", 0), nullptr);
  EXPECT_EQ(OpenDriver(L"ST\\EREO", L"Drivers", 0), nullptr);
  EXPECT_EQ(CloseDriver(nullptr, 0, 0), 0);
  // The refused lookups above never called the driver.
  EXPECT_TRUE(driver_->events.empty());
}

TEST_F(InstallableDrivers, ADriverMayRefuseAndANameIsListedOnce) {
  driver_->accept = false;
  EXPECT_EQ(OpenDriver(L"STEREO", L"Drivers", 3), nullptr);
  // A refused open is not followed by a close.
  EXPECT_THAT(driver_->events, ElementsAre("open 3"));
  EXPECT_FALSE(win32::RegisterDriver(L"Stereo", L"drivers", std::make_shared<NotingDriver>()));
  EXPECT_FALSE(win32::RegisterDriver(L"", L"Drivers", std::make_shared<NotingDriver>()));
  // The same name may be listed again in another section.
  EXPECT_TRUE(win32::RegisterDriver(L"STEREO", L"Drivers32", std::make_shared<NotingDriver>()));
  // driver_ still refuses opens, so a handle here proves that the Drivers32 entry was used.
  HDRVR handle = OpenDriver(L"STEREO", nullptr, 0);
  EXPECT_NE(handle, nullptr);
  CloseDriver(handle, 0, 0);
  // TearDown removes just the Drivers entry, so this one must go here.
  win32::UnregisterDriver(L"STEREO", L"Drivers32");
}

}  // namespace
