// TGraphicsObject: the base of the drawing tools (font, brush, pen).
//
// A tool owns one GDI handle, made on demand from its settings. When a
// setting changes, OnChange fires first (a canvas that has the old handle
// selected puts it down) and the old handle is freed after.
#pragma once

#include "vcl/events.h"
#include "vcl/persistent.h"
#include "win32/types.h"

class TGraphicsObject : public TPersistent {
 public:
  ~TGraphicsObject() override { FreeHandle(); }

  TNotifyEvent OnChange;

 protected:
  // Announces a change and drops the handle so that the next Handle() call
  // makes one from the new settings.
  void Changed();
  // Deletes the handle, if any.
  void FreeHandle();

  HGDIOBJ handle_ = nullptr;
};
