// TGlasses: the link with no driver behind it. Every command is ignored and
// every reading answers the empty configuration it was built with.
#include <glasses/glasses.h>

AnsiString TGlasses::ConfigRegPath = glasses::kVireoConfigKey;

TGlasses::TGlasses()
    : ModelName("Unknown controller"),
      ModeList(std::make_unique<TStringList>()),
      ModeNames{"Default", "Interlaced", "Over/Under", "Page Flipping", "Line blanking", "Mono Mode"} {
  // A constructor calls its own class's RefreshInfo, which does nothing
  // here; TGlassesNURA refreshes again once it has found its driver.
  RefreshInfo();
}

TGlasses::~TGlasses() = default;

void TGlasses::SendMsg2Driver(COPYDATASTRUCT* message) {
  if (!DriverWnd) return;
  // The driver's answer says nothing the registry does not say better.
  SendMessageA(DriverWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(message));
  RefreshInfo();
}

void TGlasses::SetActive(bool) {}

bool TGlasses::GetActive() {
  RefreshInfo();
  return Info.Active;
}

void TGlasses::SetReversed(bool) {}

bool TGlasses::GetReversed() {
  RefreshInfo();
  return Info.Reversed;
}

void TGlasses::SetInfo(StereoConfig*) {}

StereoConfig* TGlasses::GetInfo() {
  RefreshInfo();
  return &Info;
}

TStringList* TGlasses::GetSupportedModes() {
  RefreshInfo();
  return ModeList.get();
}

int TGlasses::GetMode() {
  RefreshInfo();
  return Info.Mode;
}

void TGlasses::SetMode(int) {}

double TGlasses::GetDriverVersion() { return Info.DriverVersion; }

int TGlasses::GetPort() { return Info.Port; }

int TGlasses::GetPortNum() {
  RefreshInfo();
  return Info.PortNum;
}

void TGlasses::SetPortNum(int) {}

void TGlasses::RefreshInfo() {}

void TGlasses::Exit() {}

void TGlasses::SetCompatibleMode(int) {}
