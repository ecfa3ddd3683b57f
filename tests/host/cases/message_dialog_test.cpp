/*
 * Checks how a recorded message box turns into dialog content and how the installed hook answers a
 * box. The first tests pass a hand-made record to DescribeMessageBox and compare buttons, default,
 * close answer, icon, text and owner rectangle. The fixture's tests go the whole way instead:
 * MessageBoxA reaches the installed handler, which hands the content to a presenter lambda, and
 * the number that lambda returns becomes the result of MessageBoxA. The handler is global state,
 * so the fixture keeps the one it replaced and puts it back after each test.
 */
#include "host/message_dialog.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <win32/window.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using host::DialogButton;
using host::DialogIcon;
using host::MessageDialogContent;

win32::MessageBoxRecord Box(UINT style, std::string text = "text", std::string caption = "caption") {
  win32::MessageBoxRecord box;
  box.caption = std::move(caption);
  box.text = std::move(text);
  box.style = style;
  return box;
}

// One style and what the dialog must make of it. defaultButton is an index into buttons, not a
// button ID. An empty closeAnswer means that the dialog has no answer to give for being closed,
// which is the case for the styles that must be answered by a button.
struct StyleCase {
  const char* name;
  UINT style;
  std::vector<DialogButton> buttons;
  std::size_t defaultButton;
  std::optional<int> closeAnswer;
};

class DescribeMessageBoxButtons : public ::testing::TestWithParam<StyleCase> {};

TEST_P(DescribeMessageBoxButtons, OffersTheStylesButtonsInOrder) {
  const StyleCase& c = GetParam();
  const MessageDialogContent content = host::DescribeMessageBox(Box(c.style));
  EXPECT_EQ(content.buttons, c.buttons);
  EXPECT_EQ(content.defaultButton, c.defaultButton);
  EXPECT_EQ(content.closeAnswer, c.closeAnswer);
}

const DialogButton kOk{"OK", IDOK}, kCancel{"Cancel", IDCANCEL}, kAbort{"Abort", IDABORT},
    kRetry{"Retry", IDRETRY}, kIgnore{"Ignore", IDIGNORE}, kYes{"Yes", IDYES}, kNo{"No", IDNO},
    kTryAgain{"Try Again", IDTRYAGAIN}, kContinue{"Continue", IDCONTINUE};

// The MB_DEFBUTTON flags count from one and the index from zero, so MB_DEFBUTTON3 on Yes, No,
// Cancel gives 2. On OK, Cancel the same flag would point past the end, and the expected index is
// 0. Closing answers IDOK for a lone OK button and IDCANCEL wherever there is a Cancel button.
INSTANTIATE_TEST_SUITE_P(
    Styles, DescribeMessageBoxButtons,
    ::testing::Values(
        StyleCase{"Ok", MB_OK, {kOk}, 0, IDOK},
        StyleCase{"OkCancel", MB_OKCANCEL, {kOk, kCancel}, 0, IDCANCEL},
        StyleCase{"AbortRetryIgnoreCannotBeClosed",
                  MB_ABORTRETRYIGNORE,
                  {kAbort, kRetry, kIgnore},
                  0,
                  std::nullopt},
        StyleCase{"YesNoCancel", MB_YESNOCANCEL, {kYes, kNo, kCancel}, 0, IDCANCEL},
        StyleCase{"YesNoCannotBeClosed", MB_YESNO, {kYes, kNo}, 0, std::nullopt},
        StyleCase{"RetryCancel", MB_RETRYCANCEL, {kRetry, kCancel}, 0, IDCANCEL},
        StyleCase{"CancelTryContinue", MB_CANCELTRYCONTINUE, {kCancel, kTryAgain, kContinue}, 0, IDCANCEL},
        StyleCase{"SecondButtonAsDefault", MB_YESNO | MB_DEFBUTTON2, {kYes, kNo}, 1, std::nullopt},
        StyleCase{"ThirdButtonAsDefault", MB_YESNOCANCEL | MB_DEFBUTTON3, {kYes, kNo, kCancel}, 2, IDCANCEL},
        StyleCase{
            "DefaultBeyondTheButtonsIsTheFirst", MB_OKCANCEL | MB_DEFBUTTON3, {kOk, kCancel}, 0, IDCANCEL},
        StyleCase{"IconAndModalityChangeNoButtons", MB_OK | MB_ICONSTOP | MB_TASKMODAL, {kOk}, 0, IDOK}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DescribeMessageBox, IconFollowsTheStyle) {
  EXPECT_EQ(host::DescribeMessageBox(Box(MB_OK)).icon, DialogIcon::NoIcon);
  EXPECT_EQ(host::DescribeMessageBox(Box(MB_ICONERROR)).icon, DialogIcon::Error);
  EXPECT_EQ(host::DescribeMessageBox(Box(MB_ICONQUESTION | MB_YESNO)).icon, DialogIcon::Question);
  EXPECT_EQ(host::DescribeMessageBox(Box(MB_ICONWARNING)).icon, DialogIcon::Warning);
  EXPECT_EQ(host::DescribeMessageBox(Box(MB_ICONINFORMATION)).icon, DialogIcon::Information);
}

// Each "\r\n" pair becomes a single "\n", including the one at the very end: the final line break
// is kept, not trimmed.
TEST(DescribeMessageBox, KeepsTheCaptionAndTakesWindowsLineEndsOut) {
  const MessageDialogContent content = host::DescribeMessageBox(
      Box(MB_OK, "This Application requires DX 6.0 or greater\r\nin order to run.\r\n", "Viewer Message"));
  EXPECT_EQ(content.title, "Viewer Message");
  EXPECT_EQ(content.text, "This Application requires DX 6.0 or greater\nin order to run.\n");
}

// The hook with a presenter standing in for the person at the screen.
class MessageBoxDialogs : public ::testing::Test {
 protected:
  // Records of earlier tests are dropped first, because a test here expects exactly one. The
  // lambda captures the fixture, so the handler must not stay installed once the fixture is gone.
  void SetUp() override {
    win32::ClearRecordedMessageBoxes();
    previous = host::InstallMessageBoxDialogs([this](const MessageDialogContent& content) {
      shown.push_back(content);
      shownOn.push_back(std::this_thread::get_id());
      return answer;
    });
  }
  void TearDown() override { win32::SetMessageBoxHandler(std::move(previous)); }

  win32::MessageBoxHandler previous;
  std::vector<MessageDialogContent> shown;
  std::vector<std::thread::id> shownOn;
  // IDNO differs from the first and default button of the MB_YESNO boxes shown here. A result of
  // IDNO therefore shows that the presenter's answer came through and not a default.
  int answer = IDNO;
};

TEST_F(MessageBoxDialogs, TheDialogsAnswerIsTheBoxesAnswer) {
  EXPECT_EQ(MessageBoxA(nullptr, "Save the scene?", "RMScene Message", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "RMScene Message");
  EXPECT_EQ(shown[0].text, "Save the scene?");
  EXPECT_EQ(shown[0].buttons, (std::vector<DialogButton>{kYes, kNo}));
  const auto recorded = win32::RecordedMessageBoxes();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].answer, IDNO);
}

// The previous handler is copied here, so TearDown still has it to move from. Without the hook the
// box takes its default button: MB_DEFBUTTON2 on OK, Cancel gives IDCANCEL, and the presenter sees
// nothing.
TEST_F(MessageBoxDialogs, RestoringThePreviousHandlerAnswersAtOnceAgain) {
  win32::SetMessageBoxHandler(previous);
  EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_TRUE(shown.empty());
}

TEST_F(MessageBoxDialogs, BoxesOfOtherThreadsAreShownByTheInstallingThread) {
  Fl::lock();  // FLTK's awake queue, as the host session enables it (and keeps)
  // Zero stands for "not answered yet", which works because the button IDs are nonzero. It is
  // atomic because the worker writes it while this thread polls it.
  std::atomic<int> result{0};
  std::thread worker([&] { result = MessageBoxA(nullptr, "from a worker", "Error", MB_YESNO); });
  // Only this thread's FLTK loop can show the box; the worker waits for it.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (result == 0 && std::chrono::steady_clock::now() < giveUp) Fl::wait(0.05);
  worker.join();
  EXPECT_EQ(result, IDNO);
  ASSERT_EQ(shownOn.size(), 1u);
  EXPECT_EQ(shownOn[0], std::this_thread::get_id());
  EXPECT_EQ(shown[0].text, "from a worker");
}

}  // namespace

namespace {

// The owner sits at 100, 50 and is 300 wide and 200 high, so its bottom edge is 50 + 200 = 250.
// The expected rectangle holds edges on the screen, not a position with a size.
TEST(DescribeMessageBox, CentresOverAnOwnerWithAPlaceOnTheScreen) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &DefWindowProcA;
  windowClass.lpszClassName = "HostDialogOwner";
  RegisterClassA(&windowClass);
  HWND owner = CreateWindowExA(0, "HostDialogOwner", "", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  win32::MessageBoxRecord box = Box(MB_OK);
  box.owner = owner;
  const auto over = host::DescribeMessageBox(box).centreOver;
  ASSERT_TRUE(over);
  EXPECT_EQ(over->left, 100);
  EXPECT_EQ(over->bottom, 250);

  // An owner without any area gives nothing to centre over, and is treated just like a box with no
  // owner at all.
  MoveWindow(owner, 0, 0, 0, 0, FALSE);  // like the application's hidden window
  EXPECT_FALSE(host::DescribeMessageBox(box).centreOver);
  box.owner = nullptr;
  EXPECT_FALSE(host::DescribeMessageBox(box).centreOver);
  DestroyWindow(owner);
}

}  // namespace
