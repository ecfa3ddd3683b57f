// TGlasses: the link to the shutter-glasses driver, for when there is none.
//
// The control keeps one link in its Glasses member: a TGlassesNURA when
// GetConnectedGlasses finds the driver's window, a plain TGlasses otherwise.
// A plain TGlasses answers every reading with the empty configuration and
// ignores every command, so that hosts can call it either way.
//
// The readers GetActive, GetReversed, GetInfo, GetSupportedModes, GetMode
// and GetPortNum call RefreshInfo first, so that a link to a driver answers
// what the registry holds at that moment; GetDriverVersion and GetPort answer
// from the last refresh. Everything runs on the framework's main thread.
#pragma once

#include <glasses/driver_link.h>
#include <glasses/stereo_config.h>

#include <vcl/ansi_string.h>
#include <vcl/persistent.h>
#include <vcl/string_list.h>
#include <win32/messages.h>
#include <win32/types.h>

#include <cstdint>
#include <memory>

class TGlasses : public TPersistent {
 public:
  TGlasses();
  ~TGlasses() override;

  virtual void SetActive(bool active);
  virtual bool GetActive();
  virtual void SetReversed(bool reversed);
  virtual bool GetReversed();
  virtual void SetInfo(StereoConfig* info);
  virtual StereoConfig* GetInfo();
  // The supported glasses modes: each item a mode name with its mode number
  // as the item's object (see glasses::ModeOfItem).
  virtual TStringList* GetSupportedModes();
  virtual int GetMode();
  virtual void SetMode(int mode);
  virtual double GetDriverVersion();
  virtual int GetPort();
  virtual int GetPortNum();
  virtual void SetPortNum(int port);
  virtual void RefreshInfo();
  virtual void Exit();
  // Chooses the glasses mode that suits a stereo output mode of the engine.
  virtual void SetCompatibleMode(int stereoMode);

  // Looks for the driver's window, once starting the helper program when it
  // is not there, and sets ConfigRegPath to the key of the driver found.
  // Stores the window (null when none) and whether one was found through
  // the addresses that are not null; returns 1 when found, else 0.
  static int GetConnectedGlasses(HWND* wnd, bool* found);

  // The registry key of the driver's configuration, below HKEY_CURRENT_USER.
  static AnsiString ConfigRegPath;

  AnsiString ModelName;  // the glasses model
  AnsiString VideoName;  // the video adapter the driver reports
  const std::unique_ptr<TStringList> ModeList;  // the supported modes, as GetSupportedModes

 protected:
  // Sends one command to the driver's window, when there is one, and
  // re-reads the configuration.
  void SendMsg2Driver(COPYDATASTRUCT* message);

  StereoConfig Info{};
  AnsiString ModeNames[glasses::kGlassesModeCount];
  HWND DriverWnd = nullptr;
  bool Connected = false;
};

namespace glasses {

// The object of a ModeList item, and the mode number it stands for.
inline TObject* ModeItem(int mode) { return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(mode)); }
inline int ModeOfItem(const TObject* item) { return static_cast<int>(reinterpret_cast<std::intptr_t>(item)); }

}  // namespace glasses
