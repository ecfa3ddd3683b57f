// Flip: the back buffer's memory becomes the front's.
//
// The surfaces of a chain keep their identity (and their pixel buffer
// objects); what moves is the memory behind the buffers. So whoever shows the
// front (the scan-out of the primary, or of an overlay) shows the new front
// at once, and a blit aimed at the back buffer after the flip lands in the
// memory that is behind now.
#include "surface.h"

#include "bookkeeping.h"

#include <algorithm>
#include <utility>

namespace ddraw {
namespace {

void SwapMemory(win32::PixelBuffer& a, win32::PixelBuffer& b) {
  std::scoped_lock pixels(a.mutex, b.mutex);
  std::swap(a.storage, b.storage);
  std::swap(a.origin, b.origin);
  std::swap(a.stride, b.stride);
}

}  // namespace

HRESULT Surface::Flip(LPDIRECTDRAWSURFACE target, DWORD flags) {
  if (target != nullptr && From(target) == nullptr) return DDERR_INVALIDOBJECT;
  return FlipCommon(From(target), flags);
}

HRESULT Surface::Flip(LPDIRECTDRAWSURFACE4 target, DWORD flags) {
  if (target != nullptr && From(target) == nullptr) return DDERR_INVALIDOBJECT;
  return FlipCommon(From(target), flags);
}

HRESULT Surface::FlipCommon(Surface* target, DWORD flags) {
  constexpr DWORD kKnown = DDFLIP_WAIT | DDFLIP_EVEN | DDFLIP_ODD | DDFLIP_NOVSYNC;
  if ((flags & ~kKnown) != 0 || (flags & (DDFLIP_EVEN | DDFLIP_ODD)) == (DDFLIP_EVEN | DDFLIP_ODD))
    return DDERR_INVALIDPARAMS;
  if (!(traits_.caps & DDSCAPS_FRONTBUFFER)) return DDERR_NOTFLIPPABLE;
  std::lock_guard lock(Bookkeeping());
  std::vector<Surface*> chain = FlipChainLocked();
  if (target != nullptr && std::find(chain.begin() + 1, chain.end(), target) == chain.end())
    return DDERR_INVALIDPARAMS;
  for (Surface* s : chain) {
    if (!s->UsableLocked()) return DDERR_SURFACELOST;
    if (s->locked_ || s->dc_) return DDERR_SURFACEBUSY;
  }
  if (target != nullptr) {
    // Straight to that buffer: the two trade memory, the others keep theirs.
    SwapMemory(*buffer_, *target->buffer_);
    return DD_OK;
  }
  // Round the chain: each takes the memory of the one behind it, the last
  // back buffer the old front's.
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) SwapMemory(*chain[i]->buffer_, *chain[i + 1]->buffer_);
  return DD_OK;
}

}  // namespace ddraw
