/*
 * Checks a MessageBoxA that answers by itself and records each box. The answer comes from the
 * installed handler or, without one, from the default button that the style selects. Handler and
 * records are shared by the whole process, so the fixture resets them around each test;
 * DefaultAnswerTest passes a style straight to the function that works out the default and needs
 * no such reset.
 */
#include <win32/message_box.h>

#include <gtest/gtest.h>

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { win32::ClearRecordedMessageBoxes(); }
  void TearDown() override {
    // An empty handler removes the current one, which may hold references to local variables of
    // the test that has just ended.
    win32::SetMessageBoxHandler({});
    win32::ClearRecordedMessageBoxes();
  }
};

TEST_F(MessageBoxTest, RecordsCaptionTextStyleAndAnswer) {
  EXPECT_EQ(MessageBoxA(nullptr, "The file is missing.", "Viewer Message", MB_OK | MB_ICONINFORMATION), IDOK);
  const auto boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Viewer Message");
  EXPECT_EQ(boxes[0].text, "The file is missing.");
  // MB_OK is zero, so the icon flag is all that remains of the style.
  EXPECT_EQ(boxes[0].style, UINT{MB_ICONINFORMATION});
  EXPECT_EQ(boxes[0].answer, IDOK);
}

TEST_F(MessageBoxTest, NullCaptionReadsErrorAndNullTextIsEmpty) {
  MessageBoxA(nullptr, nullptr, nullptr, MB_OK);
  const auto boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "");
}

struct DefaultAnswerCase {
  UINT style;
  int answer;
};

class DefaultAnswerTest : public ::testing::TestWithParam<DefaultAnswerCase> {};

TEST_P(DefaultAnswerTest, IsTheDefaultButton) {
  EXPECT_EQ(win32::DefaultMessageBoxAnswer(GetParam().style), GetParam().answer);
}

// The MB_DEFBUTTON flag picks a button by its position in the set: Yes, No, Cancel with
// MB_DEFBUTTON3 gives IDCANCEL. Without the flag the first button answers.
INSTANTIATE_TEST_SUITE_P(Styles, DefaultAnswerTest,
                         ::testing::Values(DefaultAnswerCase{MB_OK, IDOK},
                                           DefaultAnswerCase{MB_OK | MB_ICONERROR, IDOK},
                                           DefaultAnswerCase{MB_OKCANCEL, IDOK},
                                           DefaultAnswerCase{MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                                           DefaultAnswerCase{MB_YESNO, IDYES},
                                           DefaultAnswerCase{MB_YESNO | MB_DEFBUTTON2, IDNO},
                                           DefaultAnswerCase{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                                           DefaultAnswerCase{MB_ABORTRETRYIGNORE, IDABORT},
                                           DefaultAnswerCase{MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
                                           DefaultAnswerCase{MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, IDTRYAGAIN},
                                           // A default button past the last one falls back to the first.
                                           DefaultAnswerCase{MB_YESNO | MB_DEFBUTTON4, IDYES}));

TEST_F(MessageBoxTest, HandlerAnswersInsteadOfTheDefault) {
  std::string seenCaption;
  // The handler runs inside the MessageBoxA call, so seenCaption is filled by the time that call
  // returns.
  win32::SetMessageBoxHandler([&](const win32::MessageBoxRecord& box) {
    seenCaption = box.caption;
    return IDNO;
  });
  EXPECT_EQ(MessageBoxA(nullptr, "Save?", "Question", MB_YESNO), IDNO);
  EXPECT_EQ(seenCaption, "Question");
  ASSERT_EQ(win32::RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(win32::RecordedMessageBoxes()[0].answer, IDNO);
}

TEST_F(MessageBoxTest, SettingAHandlerReturnsTheOneItReplaces) {
  win32::SetMessageBoxHandler([](const win32::MessageBoxRecord&) { return IDCANCEL; });
  const auto previous = win32::SetMessageBoxHandler({});
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous(win32::MessageBoxRecord{}), IDCANCEL);
  // With the handler gone, the default of MB_OKCANCEL applies again, so the answer is IDOK and not
  // the IDCANCEL of the old handler.
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL), IDOK);
}

// A handler that shows a box itself (a host reporting its own failure) must
// not deadlock the sink.
TEST_F(MessageBoxTest, HandlerMayShowAnotherBox) {
  win32::SetMessageBoxHandler([](const win32::MessageBoxRecord& box) {
    if (box.caption == "outer") {
      // The handler removes itself first, so the inner box gets its default answer, IDRETRY, which
      // then becomes the answer of the outer box. This needs a sink that holds no lock while it
      // calls the handler and that copes with the handler being replaced during the call.
      win32::SetMessageBoxHandler({});
      return MessageBoxA(nullptr, "inner text", "inner", MB_RETRYCANCEL);
    }
    return IDOK;
  });
  EXPECT_EQ(MessageBoxA(nullptr, "outer text", "outer", MB_OK), IDRETRY);
  EXPECT_EQ(win32::RecordedMessageBoxes().size(), 2u);
}

}  // namespace
