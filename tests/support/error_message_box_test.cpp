/*
 * Checks that ShowErrorMessageBox turns the thread's last error into one ownerless message box
 * with the system's text, line ending included.
 */
#include <support/service3d.h>

#include <win32/error.h>
#include <win32/message_box.h>

#include <gtest/gtest.h>

namespace {

class ShowErrorMessageBoxTest : public ::testing::Test {
 protected:
  // Cleared before and after, so the count of one box covers just the call under test.
  void SetUp() override { win32::ClearRecordedMessageBoxes(); }
  void TearDown() override { win32::ClearRecordedMessageBoxes(); }
};

TEST_F(ShowErrorMessageBoxTest, ShowsTheLastErrorsText) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  ShowErrorMessageBox();
  const auto boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "GetLastError");
  EXPECT_EQ(boxes[0].text, "The system cannot find the file specified.\r\n");
  // 0x40 is MB_ICONINFORMATION with the plain OK button.
  EXPECT_EQ(boxes[0].style, 0x40u);
  EXPECT_EQ(boxes[0].owner, nullptr);
}

// Code zero is shown like an error code, not skipped.
TEST_F(ShowErrorMessageBoxTest, ShowsTheSuccessTextForCodeZero) {
  SetLastError(ERROR_SUCCESS);
  ShowErrorMessageBox();
  const auto boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The operation completed successfully.\r\n");
}

}  // namespace
