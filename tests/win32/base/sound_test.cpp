/*
 * Checks that Beep and MessageBeep add to a record which tests can read back in call order, and
 * that a refused tone leaves no entry. The record outlives a single test, so the fixture clears it
 * before each one.
 */
#include <win32/error.h>
#include <win32/message_box.h>
#include <win32/sound.h>

#include <gtest/gtest.h>

namespace {

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override { win32::ClearRecordedBeeps(); }
};

TEST_F(SoundTest, BeepsAreRecordedInOrder) {
  EXPECT_TRUE(Beep(444, 444));
  EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
  const auto beeps = win32::RecordedBeeps();
  ASSERT_EQ(beeps.size(), 2u);
  EXPECT_EQ(beeps[0].kind, win32::BeepRecord::Kind::Tone);
  EXPECT_EQ(beeps[0].frequency, 444u);
  EXPECT_EQ(beeps[0].duration, 444u);
  EXPECT_EQ(beeps[1].kind, win32::BeepRecord::Kind::MessageBeep);
  EXPECT_EQ(beeps[1].type, UINT{MB_ICONEXCLAMATION});
  win32::ClearRecordedBeeps();
  EXPECT_TRUE(win32::RecordedBeeps().empty());
}

// The two frequencies sit just outside the range Beep accepts, 37 to 32767.
TEST_F(SoundTest, InaudibleFrequenciesAreRefused) {
  // Resets the last error so that a value left by an earlier call cannot satisfy the check below.
  SetLastError(0);
  EXPECT_FALSE(Beep(36, 100));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_FALSE(Beep(32768, 100));
  EXPECT_TRUE(win32::RecordedBeeps().empty());
}

}  // namespace
