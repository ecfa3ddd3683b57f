// dprintf and ReportDDError: what reaches the debugger, and where it is cut.
#include <support/sc_debug.h>

#include <win32/debug.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The debugger text gathers in one place that outlives a test, so it is emptied on both sides: no
// test reads lines left by an earlier one.
class DebugLines : public ::testing::Test {
 protected:
  void SetUp() override { win32::ClearDebugOutput(); }
  void TearDown() override { win32::ClearDebugOutput(); }
  static std::string Output() { return win32::DebugOutputText(); }
};

TEST_F(DebugLines, LevelZeroPrintsNothing) {
  dprintf(0, "x");
  EXPECT_EQ(Output(), "");
}

TEST_F(DebugLines, LevelsAboveZeroPrintOnePrefixedLine) {
  dprintf(1, "x");
  EXPECT_EQ(Output(), "Test app: x\r\n");
  win32::ClearDebugOutput();
  dprintf(2, "scene %s", "ready");
  EXPECT_EQ(Output(), "Test app: scene ready\r\n");
}

TEST_F(DebugLines, FormatsByTheWindowsRules) {
  // %ld is 32 bits wide; %f is not a conversion and stays as its letter.
  dprintf(1, "%ld|%04X|%s|%f", -7, 0xAB, "t", 1.5);
  // 0xAB is padded to four digits, 00AB. The 1.5 comes last, so no other conversion depends on
  // whether it was skipped.
  EXPECT_EQ(Output(), "Test app: -7|00AB|t|f\r\n");
}

TEST_F(DebugLines, ALongTextIsCutAndTheLineStillEnds) {
  const std::string text(400, 'a');
  dprintf(1, "%s", text.c_str());
  const std::string line = Output();
  // One byte of the buffer size goes to the closing null. The rest is 10 characters of prefix, the
  // text and 2 of line end, which leaves kDebugLineSize - 13 for the letters.
  ASSERT_EQ(line.size(), static_cast<std::size_t>(kDebugLineSize - 1));
  EXPECT_EQ(line.substr(0, 10), "Test app: ");
  EXPECT_EQ(line.substr(10, line.size() - 12), std::string(kDebugLineSize - 13, 'a'));
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
}

TEST_F(DebugLines, ReportOfSuccessPrintsNothing) {
  ReportDDError(0, "File = %s, Line = #%ld\n", "WN_Rmwin", 10);
  EXPECT_EQ(Output(), "");
}

TEST_F(DebugLines, ReportNamesTheCodeThenTheCallersPosition) {
  ReportDDError(static_cast<LONG>(0x887601C2), "File = %s, Line = #%ld\n", "WN_Rmwin", 321);
  // The caller's own \n is kept as it is, and the line end of dprintf follows it, hence \n\r\n.
  EXPECT_EQ(Output(), "Test app: DD/D3D Error = DDERR_SURFACELOST\r\nFile = WN_Rmwin, Line = #321\n\r\n");
}

TEST_F(DebugLines, ReportWithAnEmptyTextGivesTheNameAlone) {
  ReportDDError(static_cast<LONG>(0x88762713), "");
  EXPECT_EQ(Output(), "Test app: DD/D3D Error = APPERR_NOT_INITIALIZED\r\n\r\n");
}

TEST_F(DebugLines, ReportOfAnUnknownCodeUsesItsLowBits) {
  ReportDDError(static_cast<LONG>(0x80004002), "");
  // The low 16 bits of 0x80004002 are 0x4002, which is 16386 in decimal.
  EXPECT_EQ(Output(), "Test app: DD/D3D Error = Unknown Error #16386\r\n\r\n");
}

TEST_F(DebugLines, ALongReportIsCutToOneWholeLine) {
  const std::string file(500, 'f');
  ReportDDError(static_cast<LONG>(0x88760319), "File = %s, Line = #%ld\n", file.c_str(), 1);
  const std::string line = Output();
  const std::string head = "Test app: DD/D3D Error = D3DRMERR_UNABLETOEXECUTE\r\nFile = ";
  ASSERT_EQ(line.size(), static_cast<std::size_t>(kDebugLineSize - 1));
  EXPECT_EQ(line.substr(0, head.size()), head);
  // The 500 letters overfill the line, so the cut falls inside the file name: the line number is
  // lost, but the closing \r\n is not.
  EXPECT_EQ(line.substr(head.size(), line.size() - head.size() - 2), std::string(line.size() - head.size() - 2, 'f'));
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
}

}  // namespace
