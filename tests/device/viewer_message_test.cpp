// ShowViewerMessage: the device window's message boxes.
#include <device/rm_window.h>

#include <win32/message_box.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The recorded boxes outlive a single test, so they are cleared before and after each one;
// otherwise OnlyBox would count boxes from elsewhere.
class ViewerMessage : public ::testing::Test {
 protected:
  void SetUp() override { win32::ClearRecordedMessageBoxes(); }
  void TearDown() override { win32::ClearRecordedMessageBoxes(); }

  static win32::MessageBoxRecord OnlyBox() {
    const auto boxes = win32::RecordedMessageBoxes();
    EXPECT_EQ(boxes.size(), 1u);
    // The expectation above does not stop the test, so an empty list yields a blank record instead
    // of a call to front() on nothing.
    return boxes.empty() ? win32::MessageBoxRecord{} : boxes.front();
  }
};

TEST_F(ViewerMessage, ShowsTheFormattedTextWithALineBreak) {
  RMWindow::ShowViewerMessage("Creating a device from HWND failed while rebuilding device.\n%s",
                              "Generic failure.");
  const auto box = OnlyBox();
  EXPECT_EQ(box.text, "Creating a device from HWND failed while rebuilding device.\nGeneric failure.\r\n");
  EXPECT_EQ(box.caption, "Viewer Message");
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_EQ(box.style, static_cast<UINT>(MB_OK));
}

TEST_F(ViewerMessage, CutsALongTextAndKeepsTheLineBreak) {
  const std::string longText(400, 'm');
  RMWindow::ShowViewerMessage("%s", longText.c_str());
  const auto box = OnlyBox();
  // The text is cut before the break is added: 257 characters plus "\r\n" make 259.
  EXPECT_EQ(box.text, std::string(257, 'm') + "\r\n");
}

}  // namespace
