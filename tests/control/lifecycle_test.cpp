// Construction, Loaded at design time and at run time, and destruction.
#include "control_fixture.h"

#include <device/rm_window.h>
#include <glasses/glasses.h>
#include <presenter/stereo.h>

#include <vcl/timer.h>

namespace control_test {
namespace {

TTimer* OwnedTimer(TStereoControl& control) {
  for (int i = 0; i < control.ComponentCount(); ++i)
    if (auto* timer = dynamic_cast<TTimer*>(control.Components(i))) return timer;
  return nullptr;
}

using Construction = ControlTest;

TEST_F(Construction, GivesTheDeclaredDefaultsAndNoEngine) {
  TStereoControl fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 50);
  EXPECT_EQ(fresh.Height(), 50);
  EXPECT_TRUE(fresh.TabStop());
  EXPECT_TRUE(fresh.ControlStyle().Contains(csReflector));
  EXPECT_FALSE(fresh.DoubleBuffered());
  EXPECT_TRUE(fresh.AutoUpdate());
  EXPECT_TRUE(fresh.StereoCursor());
  EXPECT_FALSE(fresh.ShowIcon());
  EXPECT_EQ(fresh.Cursor(), crDefault);
  EXPECT_EQ(fresh.Alignment(), taLeftJustify);
  EXPECT_EQ(fresh.GetPalette(), nullptr);
  EXPECT_EQ(fresh.d3Selected(), nullptr);

  EXPECT_EQ(fresh.D3(), nullptr);
  EXPECT_EQ(fresh.Stereo, nullptr);
  EXPECT_EQ(fresh.Glasses, nullptr);
  EXPECT_EQ(fresh.D3Window, nullptr);
  EXPECT_EQ(fresh.ComponentCount(), 0);  // no timer
}

TEST_F(Construction, MakesTransparentIconsThatTakeTheirColourFromThePicture) {
  TStereoControl control(nullptr);
  for (TBitmap* icon : {control.IconLeft(), control.IconRight()}) {
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->Empty());
    EXPECT_TRUE(icon->Transparent());
    EXPECT_EQ(icon->TransparentMode(), tmAuto);
  }
  EXPECT_NE(control.IconLeft(), control.IconRight());
}

// Destroyed without Loaded, a control has made nothing but its icons: no
// window, no presenter and so no flip events, no engine object.
TEST_F(Construction, DestroyedWithoutLoadedLeavesNothingBehind) {
  auto control = NewControl();
  EXPECT_FALSE(control->HandleAllocated());
  control.reset();
  EXPECT_FALSE(EventExists(kLeftFlipEventName));
  EXPECT_FALSE(EventExists(kRightFlipEventName));
}

using DesignTime = ControlTest;

TEST_F(DesignTime, LoadedMakesNoEngineButFiresOnLoaded) {
  int fired = 0;
  TObject* sender = nullptr;
  auto control = NewControl();
  control->SetDesigning(true);
  control->OnLoaded = [&](TObject* from) {
    ++fired;
    sender = from;
  };
  Load(*control);

  EXPECT_EQ(fired, 1);
  EXPECT_EQ(sender, control.get());
  EXPECT_EQ(control->D3(), nullptr);
  EXPECT_EQ(control->Stereo, nullptr);
  EXPECT_EQ(control->Glasses, nullptr);
  EXPECT_EQ(control->D3Window, nullptr);
  EXPECT_EQ(OwnedTimer(*control), nullptr);
  EXPECT_FALSE(EventExists(kLeftFlipEventName));
  // The window cursor is left alone: the designer shows the system cursor.
  EXPECT_EQ(control->TCustomControl::Cursor(), crDefault);
}

TEST_F(DesignTime, EngineStartUpDoesNothing) {
  auto control = DesignTimeControl();
  control->Sync_2D_3D();
  control->SetD3Drv(drHard);
  EXPECT_EQ(control->Stereo, nullptr);
  EXPECT_EQ(control->D3Window, nullptr);
}

using RunTime = ControlTest;

TEST_F(RunTime, LoadedMakesTheEngineObjectTheTimerTheWindowThePresenterAndTheLink) {
  int fired = 0;
  auto control = NewControl();
  control->OnLoaded = [&](TObject*) { ++fired; };
  Load(*control);

  EXPECT_EQ(fired, 1);
  ASSERT_NE(control->D3(), nullptr);
  EXPECT_EQ(control->D3()->Control(), control.get());
  EXPECT_FALSE(control->D3()->Enabled());
  EXPECT_FALSE(control->D3()->Active());
  EXPECT_EQ(control->D3()->Driver(), drHard);
  EXPECT_EQ(control->D3()->Fill(), flPoint);

  TTimer* timer = OwnedTimer(*control);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Interval(), 100u);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_TRUE(static_cast<bool>(timer->OnTimer));

  // The device window has its 2D part, which the presenter's page
  // flipping uses.
  ASSERT_NE(control->D3Window, nullptr);
  EXPECT_NE(control->D3Window->GetDD2(), nullptr);
  EXPECT_NE(control->D3Window->GetPrimary(), nullptr);
  EXPECT_FALSE(control->D3Window->isValid());  // no 3D part

  ASSERT_NE(control->Stereo, nullptr);
  EXPECT_NE(control->Stereo->FlipThread(), nullptr);
  EXPECT_TRUE(EventExists(kLeftFlipEventName));
  EXPECT_TRUE(EventExists(kRightFlipEventName));

  // No driver runs: the plain link.
  ASSERT_NE(control->Glasses, nullptr);
  EXPECT_EQ(control->Glasses->ModelName, "Unknown controller");
  EXPECT_EQ(control->GetPalette(), nullptr);  // not a palette display
  EXPECT_EQ(DebugOutput().find("ERROR"), std::string::npos) << DebugOutput();
}

TEST_F(RunTime, StereoCursorHidesTheSystemCursorOverTheControl) {
  auto control = LoadedControl();
  EXPECT_EQ(control->TCustomControl::Cursor(), crNone);
  EXPECT_EQ(control->Cursor(), crDefault);  // the shape the stereo cursor copies
}

TEST_F(RunTime, WithoutStereoCursorTheSystemCursorStays) {
  auto control = LoadedControl([](TStereoControl& c) { c.SetStereoCursor(false); });
  EXPECT_EQ(control->TCustomControl::Cursor(), crDefault);
}

// The flip thread is the presenter's: destroying the control ends it, and
// with it the high priority it gave the process while active.
TEST_F(RunTime, DestructionEndsTheFlipThreadAndFreesTheEvents) {
  auto control = LoadedControl();
  HANDLE thread = FlipThreadHandle(*control->Stereo);
  ASSERT_NE(thread, nullptr);
  control->Stereo->SetActive(true);
  control.reset();
  EXPECT_TRUE(HasEnded(thread));
  CloseHandle(thread);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
  EXPECT_FALSE(EventExists(kLeftFlipEventName));
  EXPECT_FALSE(EventExists(kRightFlipEventName));
}

}  // namespace
}  // namespace control_test
