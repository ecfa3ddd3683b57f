// TGraphic: a picture that a canvas can draw (the base of TBitmap).
#pragma once

#include "vcl/ansi_string.h"
#include "vcl/events.h"
#include "vcl/geometry.h"
#include "vcl/persistent.h"
#include "win32/types.h"

// Keeps the transparent and modified flags and the change event that pictures share, and leaves
// size, file access and drawing to derived classes.
class TCanvas;

class TGraphic : public TPersistent {
 public:
  virtual int Width() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual int Height() const = 0;
  virtual void SetHeight(int height) = 0;
  virtual bool Empty() const = 0;

  bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool transparent);

  // Null means no palette; a class that overrides neither method ignores a palette passed to
  // SetPalette, neither storing nor freeing it.
  virtual HPALETTE Palette() { return nullptr; }
  virtual void SetPalette(HPALETTE palette) { (void)palette; }

  virtual void LoadFromFile(const AnsiString& fileName) = 0;
  virtual void SaveToFile(const AnsiString& fileName) = 0;

  bool Modified() const { return modified_; }
  // Only stores the flag; OnChange is not called from here.
  void SetModified(bool modified) { modified_ = modified; }

  TNotifyEvent OnChange;

 protected:
  // Lets TCanvas call the protected Draw through a TGraphic pointer, whatever access a derived
  // class gives its override.
  friend class TCanvas;
  // Draws the whole picture into `rect` of `canvas`.
  virtual void Draw(TCanvas* canvas, const TRect& rect) = 0;
  virtual void Changed();

 private:
  bool transparent_ = false;
  bool modified_ = false;
};
