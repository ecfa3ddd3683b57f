// Surfaces attached to surfaces: the back buffers of a flipping chain, the
// levels of a mip-map chain (both made with their root) and z-buffers that
// a program attaches itself.
#include "surface.h"

#include "bookkeeping.h"
#include "descriptions.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace ddraw {

HRESULT Surface::AttachExplicit(Surface* other) {
  if (other == nullptr) return DDERR_INVALIDOBJECT;
  if (other == this) return DDERR_CANNOTATTACHSURFACE;
  // What a program may attach is a z-buffer to a surface that is not one.
  if (!(other->traits_.caps & DDSCAPS_ZBUFFER) || (traits_.caps & DDSCAPS_ZBUFFER))
    return DDERR_CANNOTATTACHSURFACE;
  if (other->traits_.width != traits_.width || other->traits_.height != traits_.height)
    return DDERR_CANNOTATTACHSURFACE;
  std::lock_guard lock(Bookkeeping());
  if (orphaned_ || other->orphaned_) return DDERR_SURFACELOST;
  for (const Attachment& a : attachments_) {
    if (a.surface == other) return DDERR_SURFACEALREADYATTACHED;
    if (a.surface->traits_.caps & DDSCAPS_ZBUFFER) return DDERR_CANNOTATTACHSURFACE;  // one z-buffer each
  }
  if (other->dependentOf_ != nullptr) return DDERR_SURFACEALREADYDEPENDENT;
  other->AddRef();
  other->dependentOf_ = this;
  attachments_.push_back({other, false});
  return DD_OK;
}

HRESULT Surface::DetachExplicit(DWORD flags, Surface* other) {
  if (flags != 0) return DDERR_INVALIDPARAMS;
  std::vector<Surface*> detached;
  {
    std::lock_guard lock(Bookkeeping());
    if (other != nullptr) {
      auto it = std::find_if(attachments_.begin(), attachments_.end(),
                             [&](const Attachment& a) { return a.surface == other; });
      if (it == attachments_.end()) return DDERR_SURFACENOTATTACHED;
      if (it->implicit) return DDERR_CANNOTDETACHSURFACE;
      detached.push_back(other);
      attachments_.erase(it);
    } else {
      // Null detaches everything the program attached.
      for (auto it = attachments_.begin(); it != attachments_.end();) {
        if (it->implicit) {
          ++it;
          continue;
        }
        detached.push_back(it->surface);
        it = attachments_.erase(it);
      }
    }
    for (Surface* s : detached) s->dependentOf_ = nullptr;
  }
  for (Surface* s : detached) s->Release();
  return DD_OK;
}

HRESULT Surface::FindAttached(DWORD caps, Surface** found) {
  *found = nullptr;
  std::lock_guard lock(Bookkeeping());
  if (orphaned_) return DDERR_SURFACELOST;
  for (const Attachment& a : attachments_)
    if ((a.surface->traits_.caps & caps) == caps) {
      *found = a.surface;
      break;
    }
  // The last back buffer of a chain flips to the front.
  if (*found == nullptr && flipFront_ != nullptr && (caps & DDSCAPS_FLIP) &&
      (flipFront_->traits_.caps & caps) == caps)
    *found = flipFront_;
  if (*found == nullptr) return DDERR_NOTFOUND;
  (*found)->AddRef();
  return DD_OK;
}

HRESULT Surface::AddAttachedSurface(LPDIRECTDRAWSURFACE surface) { return AttachExplicit(From(surface)); }
HRESULT Surface::AddAttachedSurface(LPDIRECTDRAWSURFACE4 surface) { return AttachExplicit(From(surface)); }

HRESULT Surface::DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE surface) {
  if (surface != nullptr && From(surface) == nullptr) return DDERR_INVALIDOBJECT;
  return DetachExplicit(flags, From(surface));
}
HRESULT Surface::DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE4 surface) {
  if (surface != nullptr && From(surface) == nullptr) return DDERR_INVALIDOBJECT;
  return DetachExplicit(flags, From(surface));
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* surface) {
  if (caps == nullptr || surface == nullptr) return DDERR_INVALIDPARAMS;
  Surface* found = nullptr;
  const HRESULT result = FindAttached(caps->dwCaps, &found);
  *surface = found ? found->AsV1() : nullptr;
  return result;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE4* surface) {
  if (caps == nullptr || surface == nullptr) return DDERR_INVALIDPARAMS;
  Surface* found = nullptr;
  const HRESULT result = FindAttached(caps->dwCaps, &found);
  *surface = found ? found->AsV4() : nullptr;
  return result;
}

namespace {

using DescribedSurfaces = std::vector<std::pair<Surface*, DDSURFACEDESC2>>;

// The attached surfaces with their descriptions and a reference each, taken
// under the bookkeeping lock, so that callbacks run without the lock and may
// release what they are handed.
template <class Attachments>
DescribedSurfaces Described(const Attachments& attachments) {
  std::lock_guard lock(Bookkeeping());
  DescribedSurfaces out;
  for (const auto& a : attachments) {
    DDSURFACEDESC2 desc;
    a.surface->DescribeLocked(&desc);
    a.surface->AddRef();
    out.emplace_back(a.surface, desc);
  }
  return out;
}

// Hands the surfaces to `deliver` until it answers DDENUMRET_CANCEL; the
// callback owns the reference of each surface it is handed, and the
// references of those it never sees are dropped here.
template <class Deliver>
void HandOut(DescribedSurfaces found, Deliver deliver) {
  bool going = true;
  for (auto& [s, desc] : found) {
    if (going)
      going = deliver(s, &desc) != DDENUMRET_CANCEL;
    else
      s->Release();
  }
}

}  // namespace

HRESULT Surface::EnumAttachedSurfaces(LPVOID context, LPDDENUMSURFACESCALLBACK callback) {
  if (callback == nullptr) return DDERR_INVALIDPARAMS;
  HandOut(Described(attachments_), [&](Surface* s, DDSURFACEDESC2* wide) {
    DDSURFACEDESC desc;
    Narrow(*wide, &desc);
    return callback(s->AsV1(), &desc, context);
  });
  return DD_OK;
}

HRESULT Surface::EnumAttachedSurfaces(LPVOID context, LPDDENUMSURFACESCALLBACK2 callback) {
  if (callback == nullptr) return DDERR_INVALIDPARAMS;
  HandOut(Described(attachments_),
          [&](Surface* s, DDSURFACEDESC2* desc) { return callback(s->AsV4(), desc, context); });
  return DD_OK;
}

}  // namespace ddraw
