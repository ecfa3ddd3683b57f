#include "desktop_fixture.h"

#include <win32/keyboard_input.h>
#include <win32/mouse_input.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace desktop_test;

namespace {

class KeyboardInputTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    win32::ResetKeyboardState();
    window_ = Create(WS_POPUP | WS_VISIBLE, 10, 10, 50, 40);
    SetFocus(window_);
    DrainQueue();
    Recorder::Get().Reset();
  }
  void TearDown() override {
    SetFocus(nullptr);
    win32::ResetKeyboardState();
    DesktopTest::TearDown();
  }

  // A key goes down or up and the window handles what that brings, as the
  // host's loop does between two keys.
  static void Key(WORD vk, bool down) {
    win32::InjectKeyInput(vk, down);
    DrainQueue();
  }
  static void Press(WORD vk) {
    Key(vk, true);
    Key(vk, false);
  }

  // The key and character messages handled since the last call.
  static std::vector<Logged> KeyMessages() {
    DrainQueue();
    std::vector<Logged> out;
    for (const Logged& l : Recorder::Get().Log())
      if (l.message >= WM_KEYDOWN && l.message <= WM_SYSCHAR) out.push_back(l);
    Recorder::Get().Reset();
    return out;
  }

  // The characters of the WM_CHAR messages handled since the last call.
  static std::string Typed() {
    std::string text;
    for (const Logged& l : KeyMessages())
      if (l.message == WM_CHAR) text += static_cast<char>(l.wParam);
    return text;
  }

  HWND window_ = nullptr;
};

TEST_F(KeyboardInputTest, KeysReachTheFocusWindowWithTheirTransitionBits) {
  win32::InjectKeyInput(VK_LEFT, true);
  win32::InjectKeyInput(VK_LEFT, true);  // held: the keyboard repeats
  win32::InjectKeyInput(VK_LEFT, false);
  const auto messages = KeyMessages();
  ASSERT_EQ(messages.size(), 3u);
  struct Expected {
    UINT message;
    WORD flags;
  };
  const Expected expected[] = {{WM_KEYDOWN, 0}, {WM_KEYDOWN, KF_REPEAT}, {WM_KEYUP, KF_REPEAT | KF_UP}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(messages[i].hwnd, window_);
    EXPECT_EQ(messages[i].message, expected[i].message);
    EXPECT_EQ(messages[i].wParam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_EQ(LOWORD(messages[i].lParam), 1) << "repeat count";
    EXPECT_EQ(HIWORD(messages[i].lParam), expected[i].flags);
  }
}

TEST_F(KeyboardInputTest, KeysGoWhereverTheFocusIs) {
  HWND other = Create(WS_POPUP | WS_VISIBLE, 80, 10, 20, 20);
  SetFocus(other);
  Recorder::Get().Reset();
  Press('K');
  const auto messages = KeyMessages();
  ASSERT_FALSE(messages.empty());
  for (const Logged& l : messages) EXPECT_EQ(l.hwnd, other);
}

TEST_F(KeyboardInputTest, WithoutFocusKeysAreDroppedButTheirStateCounts) {
  SetFocus(nullptr);
  Recorder::Get().Reset();
  win32::InjectKeyInput(VK_SHIFT, true);
  EXPECT_TRUE(KeyMessages().empty());
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  // Shift was already down when the window got focus: its keys type capitals.
  SetFocus(window_);
  Press('Q');
  EXPECT_EQ(Typed(), "Q");
}

TEST_F(KeyboardInputTest, KeyStateFollowsTheKeys) {
  EXPECT_EQ(GetKeyState('A'), 0);
  win32::InjectKeyInput('A', true);
  EXPECT_LT(GetKeyState('A'), 0);
  EXPECT_LT(GetAsyncKeyState('A'), 0);
  win32::InjectKeyInput('A', false);
  EXPECT_GE(GetKeyState('A'), 0);
  EXPECT_EQ(GetAsyncKeyState('A'), 0);
  // Either side of a modifier holds the modifier.
  for (WORD side : {VK_LCONTROL, VK_RCONTROL}) {
    win32::InjectKeyInput(side, true);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0) << side;
    EXPECT_LT(GetKeyState(side), 0) << side;
    win32::InjectKeyInput(side, false);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0) << side;
  }
  // The mouse buttons are keys too.
  win32::InjectMouseInput(POINT{100, 100}, MK_RBUTTON);
  EXPECT_LT(GetKeyState(VK_RBUTTON), 0);
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
  win32::InjectMouseInput(POINT{100, 100}, 0);
  EXPECT_EQ(GetKeyState(VK_RBUTTON), 0);
  // A lock key's low bit says whether the lock is on.
  Press(VK_CAPITAL);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  Press(VK_CAPITAL);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
}

TEST_F(KeyboardInputTest, SidedModifiersPostTheirCommonCode) {
  win32::InjectKeyInput(VK_RSHIFT, true);
  win32::InjectKeyInput(VK_RSHIFT, false);
  const auto messages = KeyMessages();
  ASSERT_EQ(messages.size(), 2u);
  for (const Logged& l : messages) {
    EXPECT_EQ(l.wParam, static_cast<WPARAM>(VK_SHIFT));
    EXPECT_NE(HIWORD(l.lParam) & KF_EXTENDED, 0) << "a right-hand key";
  }
}

TEST_F(KeyboardInputTest, AltMakesSystemKeysWithTheContextBit) {
  Key(VK_MENU, true);
  Press('F');
  Key(VK_MENU, false);
  Press('F');
  std::vector<std::pair<UINT, WPARAM>> seen;
  std::vector<bool> context;
  for (const Logged& l : KeyMessages()) {
    seen.emplace_back(l.message, l.wParam);
    context.push_back((HIWORD(l.lParam) & KF_ALTDOWN) != 0);
  }
  // The character of a key follows it, as the window handles each key before
  // the next comes.
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'F'}, {WM_SYSCHAR, 'f'}, {WM_SYSKEYUP, 'F'},
      {WM_SYSKEYUP, VK_MENU},   {WM_KEYDOWN, 'F'},    {WM_CHAR, 'f'},    {WM_KEYUP, 'F'}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(context, (std::vector<bool>{true, true, true, true, true, false, false, false}));
}

struct TypingCase {
  const char* name;
  std::vector<WORD> held;  // pressed before and released after the key
  WORD key;
  std::string typed;
};

class KeyboardTyping : public KeyboardInputTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(KeyboardTyping, TranslateMessageTypesTheCharacter) {
  const TypingCase& c = GetParam();
  for (WORD vk : c.held) Key(vk, true);
  Press(c.key);
  for (WORD vk : c.held) Key(vk, false);
  EXPECT_EQ(Typed(), c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardTyping,
    ::testing::Values(TypingCase{"Letter", {}, 'A', "a"}, TypingCase{"ShiftedLetter", {VK_SHIFT}, 'A', "A"},
                      TypingCase{"LeftShift", {VK_LSHIFT}, 'Z', "Z"}, TypingCase{"Digit", {}, '7', "7"},
                      TypingCase{"ShiftedDigit", {VK_SHIFT}, '7', "&"},
                      TypingCase{"ControlLetter", {VK_CONTROL}, 'C', "\x03"},
                      TypingCase{"Punctuation", {}, VK_OEM_PERIOD, "."},
                      TypingCase{"ShiftedPunctuation", {VK_SHIFT}, VK_OEM_2, "?"},
                      TypingCase{"Keypad", {}, VK_NUMPAD4, "4"}, TypingCase{"Return", {}, VK_RETURN, "\r"},
                      TypingCase{"Arrow", {}, VK_UP, ""}, TypingCase{"ShiftAlone", {}, VK_SHIFT, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardInputTest, CapsLockInvertsShiftForLetters) {
  Press(VK_CAPITAL);
  Press('B');
  Key(VK_SHIFT, true);
  Press('B');
  Press('1');
  Key(VK_SHIFT, false);
  Press(VK_CAPITAL);
  Press('B');
  EXPECT_EQ(Typed(), "Bb!b");
}

TEST_F(KeyboardInputTest, AKeyQueuedBeforeShiftWentUpStillTypesWithShift) {
  // All four transitions arrive before the window reads any of them.
  win32::InjectKeyInput(VK_SHIFT, true);
  win32::InjectKeyInput('A', true);
  win32::InjectKeyInput(VK_SHIFT, false);
  win32::InjectKeyInput('A', false);
  Press('A');
  EXPECT_EQ(Typed(), "Aa");
}

}  // namespace

namespace {

// Keys that arrive faster than the window reads them: each key's character,
// posted as the key is translated, is read before the next key, as typing
// must read.
TEST_F(KeyboardInputTest, EachCharacterIsReadBeforeTheNextQueuedKey) {
  for (const WORD vk : {'H', 'I', '1'}) {
    win32::InjectKeyInput(vk, true);
    win32::InjectKeyInput(vk, false);
  }
  std::vector<std::pair<UINT, WPARAM>> order;
  for (const Logged& l : KeyMessages())
    if (l.message == WM_KEYDOWN || l.message == WM_CHAR) order.emplace_back(l.message, l.wParam);
  const std::vector<std::pair<UINT, WPARAM>> expected{{WM_KEYDOWN, 'H'}, {WM_CHAR, 'h'}, {WM_KEYDOWN, 'I'},
                                                      {WM_CHAR, 'i'},    {WM_KEYDOWN, '1'}, {WM_CHAR, '1'}};
  EXPECT_EQ(order, expected);
}

}  // namespace

// ---- The key state of the message being handled ---------------------------------
// Every transition of a case arrives before the window reads any of them; the
// window still sees, for each key it handles, the keys of that key's moment.

namespace {

struct Transition {
  WORD vk;
  bool down;
};

struct LateReadCase {
  const char* name;
  std::vector<Transition> transitions;
  // Each non-modifier key press as the window procedure found it, with the
  // modifiers and locks GetKeyState answered then.
  std::vector<std::string> pressesSeen;
  std::string typed;
};

void PrintTo(const LateReadCase& c, std::ostream* os) { *os << c.name; }

class KeyStateOfTheMessage : public KeyboardInputTest, public ::testing::WithParamInterface<LateReadCase> {
 protected:
  static std::string Describe(WPARAM vk) {
    std::string text(1, static_cast<char>(vk));
    if (GetKeyState(VK_SHIFT) < 0) text += " shift";
    if (GetKeyState(VK_CONTROL) < 0) text += " ctrl";
    if (GetKeyState(VK_MENU) < 0) text += " alt";
    if (GetKeyState(VK_CAPITAL) & 1) text += " caps";
    return text;
  }
};

TEST_P(KeyStateOfTheMessage, EachKeySeesTheModifiersOfItsMoment) {
  const LateReadCase& c = GetParam();
  std::vector<std::string> seen;
  std::vector<bool> asyncShift;
  Recorder::Get().SetHandler([&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    const bool modifier = w == VK_SHIFT || w == VK_CONTROL || w == VK_MENU || w == VK_CAPITAL;
    if ((m == WM_KEYDOWN || m == WM_SYSKEYDOWN) && !modifier) {
      seen.push_back(Describe(w));
      asyncShift.push_back(GetAsyncKeyState(VK_SHIFT) < 0);
    }
    return std::nullopt;
  });
  for (const Transition& t : c.transitions) win32::InjectKeyInput(t.vk, t.down);
  const bool shiftAtTheEnd = GetAsyncKeyState(VK_SHIFT) < 0;
  DrainQueue();
  EXPECT_EQ(seen, c.pressesSeen);
  // The keyboard's own state is the latest all along.
  for (const bool shift : asyncShift) EXPECT_EQ(shift, shiftAtTheEnd);
  EXPECT_EQ(Typed(), c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    QueuedKeys, KeyStateOfTheMessage,
    ::testing::Values(
        LateReadCase{"ShiftReleasedBeforeTheKeyIsRead",
                     {{VK_SHIFT, true}, {'A', true}, {VK_SHIFT, false}, {'A', false}, {'B', true}, {'B', false}},
                     {"A shift", "B"},
                     "Ab"},
        LateReadCase{"EitherShiftHolds",
                     {{VK_LSHIFT, true}, {VK_RSHIFT, true}, {VK_LSHIFT, false}, {'X', true}, {VK_RSHIFT, false},
                      {'X', false}},
                     {"X shift"},
                     "X"},
        LateReadCase{"RightControlForOneKey",
                     {{VK_RCONTROL, true}, {'C', true}, {'C', false}, {VK_RCONTROL, false}, {'D', true}},
                     {"C ctrl", "D"},
                     "\x03"
                     "d"},
        LateReadCase{"AltForOneKey",
                     {{VK_MENU, true}, {'F', true}, {'F', false}, {VK_MENU, false}, {'G', true}},
                     {"F alt", "G"},
                     "g"},
        LateReadCase{"CapsLockTurnedOnAndOff",
                     {{VK_CAPITAL, true}, {VK_CAPITAL, false}, {'Q', true}, {'Q', false}, {VK_CAPITAL, true},
                      {VK_CAPITAL, false}, {'Q', true}},
                     {"Q caps", "Q"},
                     "Qq"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardInputTest, MouseButtonsAndModifiersAreThoseOfTheMouseMessage) {
  struct Seen {
    UINT message;
    bool left;
    bool right;
    bool shift;
    bool asyncLeft;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  Recorder::Get().SetHandler([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_RBUTTONDOWN || m == WM_RBUTTONUP)
      seen.push_back({m, GetKeyState(VK_LBUTTON) < 0, GetKeyState(VK_RBUTTON) < 0, GetKeyState(VK_SHIFT) < 0,
                      GetAsyncKeyState(VK_LBUTTON) < 0});
    return std::nullopt;
  });
  const POINT inside{20, 20};
  win32::InjectKeyInput(VK_SHIFT, true);
  win32::InjectMouseInput(inside, MK_LBUTTON);
  win32::InjectMouseInput(inside, 0);
  win32::InjectKeyInput(VK_SHIFT, false);
  win32::InjectMouseInput(inside, MK_RBUTTON);
  win32::InjectMouseInput(inside, MK_RBUTTON | MK_LBUTTON);
  DrainQueue();
  const std::vector<Seen> expected{{WM_LBUTTONDOWN, true, false, true, true},
                                   {WM_LBUTTONUP, false, false, true, true},
                                   {WM_RBUTTONDOWN, false, true, false, true},
                                   {WM_LBUTTONDOWN, true, true, false, true}};
  EXPECT_EQ(seen, expected);
  win32::InjectMouseInput(inside, 0);
  DrainQueue();
  EXPECT_EQ(GetKeyState(VK_LBUTTON), 0);
  EXPECT_EQ(GetKeyState(VK_RBUTTON), 0);
}

// A thread's key state is that of the input it took: another thread's
// reading changes nothing for it.
TEST_F(KeyboardInputTest, EachThreadSeesTheInputItTook) {
  std::promise<HWND> theirWindow;
  std::promise<std::vector<std::string>> theirView;
  std::thread reader([&] {
    HWND mine = CreateWindowA(kClassName, "", WS_POPUP | WS_VISIBLE, 80, 10, 20, 20, nullptr, nullptr, nullptr,
                              nullptr);
    theirWindow.set_value(mine);
    // Reads until Shift goes up, whenever the keys arrive.
    std::vector<std::string> view;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) continue;
      view.push_back(std::to_string(msg.message == WM_KEYDOWN) + static_cast<char>(msg.wParam) +
                     (GetKeyState(VK_SHIFT) < 0 ? "+shift" : ""));
      if (msg.message == WM_KEYUP && msg.wParam == VK_SHIFT) break;
    }
    theirView.set_value(view);
  });
  const HWND theirs = theirWindow.get_future().get();

  win32::InjectKeyInput(VK_SHIFT, true);  // to this thread's window
  SetFocus(theirs);
  win32::InjectKeyInput('K', true);
  win32::InjectKeyInput('K', false);
  win32::InjectKeyInput(VK_SHIFT, false);
  auto view = theirView.get_future().get();
  reader.join();
  EXPECT_EQ(view, (std::vector<std::string>{"1K+shift", "0K+shift", std::string("0") + char(VK_SHIFT)}));

  // This thread has taken no input yet, so it answers the keyboard's state;
  // once it takes its Shift press it keeps it, although the keyboard's Shift
  // is up again.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, window_, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_SHIFT));
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
}

}  // namespace
