// Blits between bare buffers, for surfaces that have no DC in between.
#include <win32/gdi_device.h>

#include "blit_engine.h"

namespace win32 {
namespace {

std::optional<KeyRange> ToRange(const std::optional<ColorKey>& key) {
  if (!key) return std::nullopt;
  return KeyRange{key->low, key->high};
}

}  // namespace

bool BlitBuffer(PixelBuffer& target, const PixelBuffer* source, const BufferBlit& blit) {
  BlitTarget to;
  to.buffer = &target;
  const RECT whole{0, 0, target.width, target.height};
  // The clip is cut to the target, so it can narrow the drawing but never extend it past the
  // buffer.
  to.clip = blit.clip ? ClipTo(Normalize(*blit.clip), whole) : RectList{whole};
  to.key = ToRange(blit.destKey);
  BlitSource from;
  from.buffer = source;
  from.key = ToRange(blit.sourceKey);
  from.indexValues = blit.indexValues;
  const BlitGeometry g{blit.x, blit.y, blit.width, blit.height, blit.srcX, blit.srcY, blit.srcWidth, blit.srcHeight};
  // A missing source is passed as null, so ExecuteBlit refuses ops that need one. The mask leaves
  // a plain RGB pattern: a high byte of 0x01 would make ColorToPixel take it for a palette index.
  return ExecuteBlit(to, source ? &from : nullptr, g, DescribeRop(blit.rop), blit.pattern & 0xFFFFFFu);
}

}  // namespace win32
