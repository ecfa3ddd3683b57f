// TGlassesNURA: commands to the driver's window, and the configuration read
// back from the registry after each of them.
#include <glasses/glasses_nura.h>

#include <glasses/config_reader.h>

#include <vcl/registry.h>

using namespace glasses;

namespace {

DriverCommand CommandForMode(int mode) {
  switch (mode) {
    case kModeInterlaced: return kCommandModeInterlaced;
    case kModeOverUnder: return kCommandModeOverUnder;
    case kModePageFlipping: return kCommandModePageFlipping;
    case kModeLineBlanking: return kCommandModeLineBlanking;
    default: return kCommandModeDefault;  // Default, Mono Mode and anything else
  }
}

}  // namespace

TGlassesNURA::TGlassesNURA() {
  ModelName = "NURA Glasses";
  GetConnectedGlasses(&DriverWnd, &Connected);
  RefreshInfo();
}

TGlassesNURA::~TGlassesNURA() {
  // The exit command without the re-read that follows other commands: there
  // is nothing left to show it to, and a destructor must not raise.
  if (Connected && DriverWnd) {
    COPYDATASTRUCT message{kCommandExit, 0, nullptr};
    SendMessageA(DriverWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&message));
  }
}

void TGlassesNURA::SendCommand(DriverCommand command) {
  COPYDATASTRUCT message{command, 0, nullptr};
  SendMsg2Driver(&message);
}

void TGlassesNURA::SetActive(bool active) { SendCommand(active ? kCommandGlassesOn : kCommandGlassesOff); }

void TGlassesNURA::SetReversed(bool reversed) {
  // The driver only knows how to swap the order, so ask only for a change.
  if (reversed != GetReversed()) SendCommand(kCommandSwapEyes);
}

void TGlassesNURA::SetInfo(StereoConfig*) {}

void TGlassesNURA::SetMode(int mode) { SendCommand(CommandForMode(mode)); }

void TGlassesNURA::SetPortNum(int port) {
  std::int32_t number = port;
  COPYDATASTRUCT message{kCommandSelectPort, sizeof number, &number};
  SendMsg2Driver(&message);
}

void TGlassesNURA::Exit() { SendCommand(kCommandExit); }

void TGlassesNURA::RefreshInfo() {
  TRegistry registry(KEY_READ);
  if (!registry.OpenKeyReadOnly(ConfigRegPath)) {
    Info = StereoConfig{};
    Info.FreqTest = true;
  } else {
    DriverConfig config = ReadDriverConfig(registry, ConfigRegPath);
    Info = config.info;
    ModelName = std::move(config.modelName);
    VideoName = std::move(config.videoName);
  }
  RebuildModeList();
}

void TGlassesNURA::RebuildModeList() {
  ModeList->BeginUpdate();
  ModeList->Clear();
  for (int mode = 0; mode < kListableModeCount; ++mode)
    if (Info.SupportedModes & (1 << mode)) ModeList->AddObject(ModeNames[mode], ModeItem(mode));
  ModeList->EndUpdate();
}

void TGlassesNURA::SetCompatibleMode(int stereoMode) {
  switch (stereoMode) {
    case kStereoInterlaced:
      SetMode(ModeList->IndexOfObject(ModeItem(kModeInterlaced)) >= 0 ? kModeInterlaced : kModeLineBlanking);
      break;
    case kStereoOverUnder: SetMode(kModeOverUnder); break;
    case kStereoPageFlipping: SetMode(kModePageFlipping); break;
    default: SetMode(kModeDefault); break;
  }
  GetMode();
}
