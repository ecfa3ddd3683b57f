/*
 * Owns a GDI handle, which a change deletes and sets to null.
 */
#include "vcl/graphics_object.h"

#include "win32/gdi_objects.h"

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
  FreeHandle();
}

void TGraphicsObject::FreeHandle() {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}
