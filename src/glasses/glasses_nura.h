// TGlassesNURA: the link to a running shutter-glasses driver.
//
// Construction finds the driver's window (GetConnectedGlasses) and reads its
// configuration; every command is one WM_COPYDATA message to that window
// followed by a re-read of the registry, which the driver has updated by the
// time it answers. Destruction tells a connected driver to exit.
//
// The window is looked up once: a driver started later is not seen, and a
// driver that has gone keeps being sent to (the platform drops those
// messages).
//
// Reading the configuration is all or nothing. A missing key reads as the
// empty configuration with FreqTest set. A key that exists but cannot be read
// whole (a missing value, a value of another type, a corrupt value file)
// raises ERegistryException and leaves Info, ModelName, VideoName and
// ModeList as they were.
#pragma once

#include <glasses/glasses.h>

class TGlassesNURA : public TGlasses {
 public:
  TGlassesNURA();
  ~TGlassesNURA() override;

  void SetActive(bool active) override;
  void SetReversed(bool reversed) override;
  void SetInfo(StereoConfig* info) override;
  void SetMode(int mode) override;
  void SetPortNum(int port) override;
  void RefreshInfo() override;
  void Exit() override;
  void SetCompatibleMode(int stereoMode) override;

 private:
  void SendCommand(glasses::DriverCommand command);
  void RebuildModeList();
};
