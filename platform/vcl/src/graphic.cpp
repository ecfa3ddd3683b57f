/*
 * Marks a graphic as modified on each change and calls OnChange.
 */
#include "vcl/graphic.h"

void TGraphic::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  Changed();
}

void TGraphic::Changed() {
  modified_ = true;
  if (OnChange) OnChange(this);
}
