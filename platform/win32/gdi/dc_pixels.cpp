// DcPixels: the DC's target locked for the caller's own row writes.
#include <win32/gdi_direct.h>

#include <cassert>

#include "dc_object.h"

namespace win32 {

DcPixels::DcPixels(HDC dc) {
  const std::shared_ptr<DcObject> object = FindDc(dc);
  if (!object) return;
  PixelBufferPtr target = object->Target();
  if (!target) return;
  toBuffer_ = object->LogicalToBuffer();
  clip_ = object->EffectiveClip();
  target->mutex.lock();
  buffer_ = std::move(target);
}

DcPixels::~DcPixels() {
  if (buffer_) buffer_->mutex.unlock();
}

RectList DcPixels::Visible(const RECT& rect) const {
  assert(Locked());
  // The blit engine's clipping: the rectangle in buffer coordinates, cut to
  // the buffer and to the DC's clip.
  const RECT inBuffer{rect.left + toBuffer_.x, rect.top + toBuffer_.y, rect.right + toBuffer_.x,
                      rect.bottom + toBuffer_.y};
  const RECT bounded = Intersection(inBuffer, RECT{0, 0, buffer_->width, buffer_->height});
  return OffsetAll(ClipTo(clip_, bounded), -toBuffer_.x, -toBuffer_.y);
}

}  // namespace win32
