// Surfaces: lifetime, descriptions, colour keys, palettes, clippers, loss.
#include "surface.h"

#include "adapter.h"
#include "bookkeeping.h"
#include "clipper.h"
#include "descriptions.h"
#include "direct_draw.h"
#include "extensions.h"
#include "identity.h"
#include "palette.h"

#include <ddraw/display_adapter.h>
#include <win32/gdi_dc.h>
#include <win32/screen.h>

#include <algorithm>
#include <cstring>

namespace ddraw {
namespace {

// What a teardown hands back once the bookkeeping lock is released.
struct Leftovers {
  std::vector<IUnknown*> references;
  std::vector<HDC> dcs;

  // Must run without the bookkeeping lock: releasing an attached surface can end in its Destroy,
  // which takes that lock itself.
  void Drop() {
    for (IUnknown* object : references) object->Release();
    for (HDC dc : dcs) DeleteDC(dc);
  }
};

std::optional<DDCOLORKEY>* KeySlot(DWORD which, std::optional<DDCOLORKEY>& destBlt,
                                   std::optional<DDCOLORKEY>& destOverlay, std::optional<DDCOLORKEY>& srcBlt,
                                   std::optional<DDCOLORKEY>& srcOverlay) {
  switch (which) {
    case DDCKEY_DESTBLT: return &destBlt;
    case DDCKEY_DESTOVERLAY: return &destOverlay;
    case DDCKEY_SRCBLT: return &srcBlt;
    case DDCKEY_SRCOVERLAY: return &srcOverlay;
    default: return nullptr;
  }
}

constexpr DWORD kKeyKinds = DDCKEY_DESTBLT | DDCKEY_DESTOVERLAY | DDCKEY_SRCBLT | DDCKEY_SRCOVERLAY;

}  // namespace

Surface::Surface(DirectDraw* owner, SurfaceTraits traits, win32::PixelBufferPtr buffer)
    : owner_(owner), traits_(std::move(traits)), buffer_(std::move(buffer)) {
  // Keeps the DirectDraw object alive for as long as the surface exists; the last step of Destroy
  // gives this reference back.
  owner_->AddRef();
}

Surface::~Surface() = default;

std::vector<Surface*>& Surface::LiveLocked() {
  static auto* live = new std::vector<Surface*>;
  return *live;
}

// Takes no lock itself, so the caller must hold the bookkeeping lock. Destroy removes the entry
// again.
void Surface::Register() { LiveLocked().push_back(this); }

void Surface::AttachImplicit(Surface* child, Surface* front) {
  // No AddRef here: the attachment takes over a reference to the child, which Destroy releases
  // along with the other attachments.
  attachments_.push_back({child, true});
  // Deeper levels point straight at the topmost surface, not at their direct parent: if A attaches
  // B and B then attaches C, both have A as root.
  child->root_ = root_ ? root_ : this;
  child->flipFront_ = front;
}

Surface* Surface::From(IUnknown* object) {
  if (object == nullptr) return nullptr;
  void* self = nullptr;
  // Asking with the private id adds no reference, so the result must not be released. An object
  // that does not know the id fails the query and yields null.
  if (FAILED(object->QueryInterface(kIidSurfaceObject, &self))) return nullptr;
  return static_cast<Surface*>(self);
}
Surface* Surface::From(IDirectDrawSurface* object) { return From(static_cast<IUnknown*>(object)); }
Surface* Surface::From(IDirectDrawSurface4* object) { return From(static_cast<IUnknown*>(object)); }

// ---- IUnknown -------------------------------------------------------------------------

HRESULT Surface::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid == kIidSurfaceObject) {
    *object = this;
    return S_OK;
  }
  // IUnknown gets the same pointer as the first surface interface, whichever interface was asked,
  // because COM programs compare IUnknown pointers to tell objects apart.
  if (iid == IID_IUnknown || iid == IID_IDirectDrawSurface)
    *object = AsV1();
  else if (iid == IID_IDirectDrawSurface4)
    *object = AsV4();
  if (*object != nullptr) {
    AddRef();
    return S_OK;
  }
  return AskSurfaceProviders(AsV4(), iid, object);
}

ULONG Surface::AddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG Surface::Release() {
  // Acquire-release ordering lets the thread that drops the last reference see all earlier writes
  // before it tears the surface down.
  const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) Destroy();
  return left;
}

// Takes the memory away from an implicitly created surface whose parent is being destroyed, and
// from the implicit surfaces below it. The objects themselves stay, since a program may still hold
// references, but from now on they count as lost. Each one is added to the list so that Destroy
// can release its palette.
void Surface::OrphanLocked(std::vector<Surface*>* orphans) {
  if (orphaned_) return;
  orphaned_ = true;
  orphans->push_back(this);
  // The orphaned_ flag makes sure this happens once; Destroy checks it too, so the same bytes are
  // not given back again when the orphan itself goes.
  VideoMemory::Give(traits_.videoBytes);
  buffer_.reset();
  overlay_ = OverlayPlacement{};
  flipFront_ = nullptr;
  root_ = nullptr;
  for (const Attachment& a : attachments_)
    if (a.implicit) a.surface->OrphanLocked(orphans);
}

// Runs when the last reference is gone. Under the bookkeeping lock it unlinks the surface from
// everything that points to it and only collects what has to be released; the releases follow once
// the lock is free, and the owner comes last.
void Surface::Destroy() {
  Leftovers leftovers;
  {
    std::lock_guard lock(Bookkeeping());
    auto& live = LiveLocked();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (palette_) {
      // The palette holds a plain pointer to this surface, so it must forget it before the surface
      // is deleted, or a later SetEntries would write through a dangling pointer.
      palette_->DetachLocked(this);
      leftovers.references.push_back(palette_);
      palette_ = nullptr;
    }
    if (clipper_) leftovers.references.push_back(clipper_);
    clipper_ = nullptr;
    if (dc_) leftovers.dcs.push_back(dc_);
    dc_ = nullptr;
    std::vector<Surface*> orphans;
    for (const Attachment& a : attachments_) {
      // Implicit surfaces lose their memory with their parent. Surfaces the program attached
      // itself keep theirs and merely stop being dependent. Both kinds lose the reference the
      // attachment held.
      if (a.implicit)
        a.surface->OrphanLocked(&orphans);
      else
        a.surface->dependentOf_ = nullptr;
      leftovers.references.push_back(a.surface->AsV4());
    }
    attachments_.clear();
    // An orphan keeps its own attachments until it goes, but the palettes
    // of its memory go now.
    for (Surface* orphan : orphans)
      if (orphan->palette_) {
        orphan->palette_->DetachLocked(orphan);
        leftovers.references.push_back(orphan->palette_);
        orphan->palette_ = nullptr;
      }
    if (!orphaned_) VideoMemory::Give(traits_.videoBytes);
    if (traits_.primary) owner_->PrimaryGoneLocked();
    buffer_.reset();
  }
  leftovers.Drop();
  // Saved first, because the member is gone after the delete. This may be the last reference to
  // the DirectDraw object, so nothing may touch the surface or the owner afterwards.
  DirectDraw* owner = owner_;
  delete this;
  owner->Release();
}

// ---- State checks ------------------------------------------------------------------------

bool Surface::IsLostLocked() const {
  if (orphaned_ || lost_) return true;
  // The primary shares the screen's buffer. Once the screen has a different one, the primary is
  // lost even if nobody marked it.
  return traits_.primary && buffer_ != win32::GetScreenBuffer();
}

bool Surface::UsableLocked() const { return !IsLostLocked(); }

void Surface::MarkLostLocked() {
  // Surfaces that are neither the primary nor in video memory keep their content and are left
  // alone.
  if (traits_.primary || (traits_.caps & DDSCAPS_VIDEOMEMORY)) lost_ = true;
}

std::optional<DDCOLORKEY> Surface::KeyLocked(DWORD which) const {
  switch (which) {
    case DDCKEY_DESTBLT: return destBltKey_;
    case DDCKEY_DESTOVERLAY: return destOverlayKey_;
    case DDCKEY_SRCBLT: return srcBltKey_;
    case DDCKEY_SRCOVERLAY: return srcOverlayKey_;
    default: return std::nullopt;
  }
}

// Follows the implicit flip attachments from this surface on. A front buffer with two back buffers
// linked one behind the other gives three entries, this surface first; a surface without such
// attachments gives just itself.
std::vector<Surface*> Surface::FlipChainLocked() {
  std::vector<Surface*> chain{this};
  Surface* at = this;
  for (;;) {
    Surface* next = nullptr;
    for (const Attachment& a : at->attachments_)
      if (a.implicit && (a.surface->traits_.caps & DDSCAPS_FLIP)) next = a.surface;
    // Ends at the last buffer, or where the chain closes back on its start, which would otherwise
    // loop forever.
    if (next == nullptr || next == this) break;
    chain.push_back(next);
    at = next;
  }
  return chain;
}

HRESULT Surface::IsLost() {
  std::lock_guard lock(Bookkeeping());
  return IsLostLocked() ? DDERR_SURFACELOST : DD_OK;
}

// Brings back a lost surface together with the implicit surfaces below it. A surface that is not
// lost is left untouched, pixels included. The primary's mode check comes before any change, so
// DDERR_WRONGMODE leaves the whole tree lost as it was.
HRESULT Surface::Restore() {
  std::vector<Surface*> restored;
  {
    std::lock_guard lock(Bookkeeping());
    if (traits_.implicit) return DDERR_IMPLICITLYCREATED;  // restored with its root
    if (!IsLostLocked()) return DD_OK;
    if (traits_.primary) {
      win32::PixelBufferPtr screen = win32::GetScreenBuffer();
      if (screen != buffer_) {
        // The new screen buffer is taken over only when size and pixel layout are those the
        // surface was created with. A primary made at 640 by 480 cannot be restored while the
        // screen is at 800 by 600.
        if (screen->width != traits_.width || screen->height != traits_.height ||
            !(screen->format == traits_.format.stored))
          return DDERR_WRONGMODE;
        buffer_ = std::move(screen);
      }
    }
    // A stack instead of recursion visits this surface and, level by level, its implicit
    // attachments. Surfaces attached by the program are not included and need their own Restore.
    std::vector<Surface*> pending{this};
    while (!pending.empty()) {
      Surface* s = pending.back();
      pending.pop_back();
      s->lost_ = false;
      // The primary is left out of the blackening, since its buffer is the screen itself.
      if (!s->traits_.primary) restored.push_back(s);
      for (const Attachment& a : s->attachments_)
        if (a.implicit) pending.push_back(a.surface);
    }
    // The memory is back, its content is not: a restored surface starts
    // black, so that whoever relied on the old pixels sees it.
    for (Surface* s : restored) {
      std::lock_guard pixels(s->buffer_->mutex);
      std::fill(s->buffer_->storage.begin(), s->buffer_->storage.end(), std::uint8_t{0});
    }
  }
  return DD_OK;
}

void LoseAllSurfaces() {
  std::lock_guard lock(Bookkeeping());
  for (Surface* s : Surface::LiveLocked()) s->MarkLostLocked();
}

// ---- Descriptions ---------------------------------------------------------------------

void Surface::DescribeLocked(DDSURFACEDESC2* desc) const {
  *desc = DDSURFACEDESC2{};
  desc->dwSize = sizeof(DDSURFACEDESC2);
  desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(traits_.width);
  desc->dwHeight = static_cast<DWORD>(traits_.height);
  // An orphaned surface has no buffer any more, so its pitch is worked out from width and bit
  // depth.
  desc->lPitch = buffer_ ? static_cast<LONG>(buffer_->stride)
                         : win32::DibStride(traits_.width, traits_.format.stored.bitCount);
  desc->ddpfPixelFormat = traits_.format.described;
  desc->ddsCaps.dwCaps = traits_.caps;
  desc->ddsCaps.dwCaps2 = traits_.caps2;
  if (traits_.backBufferCount) {
    desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc->dwBackBufferCount = traits_.backBufferCount;
  }
  if (traits_.mipMapCount) {
    desc->dwFlags |= DDSD_MIPMAPCOUNT;
    desc->dwMipMapCount = traits_.mipMapCount;
  }
  const std::pair<const std::optional<DDCOLORKEY>*, DWORD> keys[] = {
      {&destOverlayKey_, DDSD_CKDESTOVERLAY},
      {&destBltKey_, DDSD_CKDESTBLT},
      {&srcOverlayKey_, DDSD_CKSRCOVERLAY},
      {&srcBltKey_, DDSD_CKSRCBLT},
  };
  // Must list the fields in the same order as the keys above, because the loop pairs them by
  // index.
  DDCOLORKEY* fields[] = {&desc->ddckCKDestOverlay, &desc->ddckCKDestBlt, &desc->ddckCKSrcOverlay,
                          &desc->ddckCKSrcBlt};
  for (int i = 0; i < 4; ++i)
    if (*keys[i].first) {
      desc->dwFlags |= keys[i].second;
      *fields[i] = **keys[i].first;
    }
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC2 desc) {
  // The size is checked before filling, because DescribeLocked overwrites the whole record and a
  // caller with the older, differently sized one must be turned away.
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(Bookkeeping());
  DescribeLocked(desc);
  return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC desc) {
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  // Filled as the newer record and then narrowed, so both versions report the same values.
  // Narrowing works on a local copy and needs no lock.
  DDSURFACEDESC2 wide;
  {
    std::lock_guard lock(Bookkeeping());
    DescribeLocked(&wide);
  }
  Narrow(wide, desc);
  return DD_OK;
}

HRESULT Surface::GetPixelFormat(LPDDPIXELFORMAT format) {
  if (format == nullptr) return DDERR_INVALIDPARAMS;
  *format = traits_.format.described;
  return DD_OK;
}

HRESULT Surface::GetCaps(LPDDSCAPS caps) {
  if (caps == nullptr) return DDERR_INVALIDPARAMS;
  caps->dwCaps = traits_.caps;
  return DD_OK;
}

HRESULT Surface::GetCaps(LPDDSCAPS2 caps) {
  if (caps == nullptr) return DDERR_INVALIDPARAMS;
  *caps = DDSCAPS2{traits_.caps, traits_.caps2, 0, 0};
  return DD_OK;
}

HRESULT Surface::GetDDInterface(LPVOID* directDraw) {
  if (directDraw == nullptr) return DDERR_INVALIDPARAMS;
  // The caller receives a reference of its own and has to release it.
  owner_->AddRef();
  *directDraw = owner_->AsV1();
  return DD_OK;
}

HRESULT Surface::GetBltStatus(DWORD flags) {
  if (flags != DDGBS_CANBLT && flags != DDGBS_ISBLTDONE) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(Bookkeeping());
  if (IsLostLocked()) return DDERR_SURFACELOST;
  // Only the question whether blits are done looks at those in flight; DDGBS_CANBLT succeeds on a
  // surface that is not lost even while one is running.
  if (flags == DDGBS_ISBLTDONE && blitsInFlight_ > 0) return DDERR_WASSTILLDRAWING;
  return DD_OK;
}

HRESULT Surface::GetFlipStatus(DWORD flags) {
  if (flags != DDGFS_CANFLIP && flags != DDGFS_ISFLIPDONE) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(Bookkeeping());
  if (IsLostLocked()) return DDERR_SURFACELOST;
  // Flips finish before Flip returns.
  return DD_OK;
}

// ---- Colour keys -------------------------------------------------------------------------

HRESULT Surface::SetColorKey(DWORD flags, LPDDCOLORKEY key) {
  const DWORD which = flags & kKeyKinds;
  // The value ANDed with itself minus one is zero only for a single bit, so exactly one kind of
  // key must be named. That also means KeySlot below cannot return null.
  if ((flags & ~(kKeyKinds | DDCKEY_COLORSPACE)) != 0 || which == 0 || (which & (which - 1)) != 0)
    return DDERR_INVALIDPARAMS;
  std::lock_guard lock(Bookkeeping());
  auto* slot = KeySlot(which, destBltKey_, destOverlayKey_, srcBltKey_, srcOverlayKey_);
  if (key == nullptr) {
    slot->reset();
    return DD_OK;
  }
  // Bits beyond the pixel can never match, so they are cut off before the key is stored: on a
  // 16-bit surface 0x00FFF81F becomes 0xF81F.
  const std::uint32_t mask = PixelMask(traits_.format.stored.bitCount);
  DDCOLORKEY stored{key->dwColorSpaceLowValue & mask, key->dwColorSpaceHighValue & mask};
  // Without DDCKEY_COLORSPACE the high value is ignored and the key is a single colour.
  if (!(flags & DDCKEY_COLORSPACE)) stored.dwColorSpaceHighValue = stored.dwColorSpaceLowValue;
  // Compared after the cut: on a 16-bit surface the range 0x1F to 0x10000 turns into 0x1F to 0 and
  // is refused. The previous key then stays in place.
  if (stored.dwColorSpaceHighValue < stored.dwColorSpaceLowValue) return DDERR_INVALIDPARAMS;
  *slot = stored;
  return DD_OK;
}

HRESULT Surface::GetColorKey(DWORD flags, LPDDCOLORKEY key) {
  // Unlike SetColorKey, this refuses DDCKEY_COLORSPACE as well; the flags must be one kind of key
  // and nothing else.
  if (key == nullptr || flags == 0 || (flags & ~kKeyKinds) != 0 || (flags & (flags - 1)) != 0)
    return DDERR_INVALIDPARAMS;
  std::lock_guard lock(Bookkeeping());
  const auto stored = KeyLocked(flags);
  if (!stored) return DDERR_NOCOLORKEY;
  *key = *stored;
  return DD_OK;
}

// ---- Palettes ------------------------------------------------------------------------------

void Surface::TakePaletteColorsLocked(const std::vector<PALETTEENTRY>& entries) {
  if (traits_.primary || !buffer_) return;  // the screen's colours come from the system palette
  // The pixel mutex is taken while the bookkeeping lock is held. Taking the two the other way
  // round elsewhere could deadlock.
  std::lock_guard pixels(buffer_->mutex);
  // A palette smaller than the colour table replaces only the first colours: 16 entries on a table
  // of 256 leave 16 to 255 as they were.
  const std::size_t n = std::min(entries.size(), buffer_->colorTable.size());
  for (std::size_t i = 0; i < n; ++i)
    buffer_->colorTable[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
}

HRESULT Surface::SetPalette(LPDIRECTDRAWPALETTE palette) {
  Palette* wanted = Palette::From(palette);
  if (palette != nullptr && wanted == nullptr) return DDERR_INVALIDOBJECT;
  const win32::PixelFormat& format = traits_.format.stored;
  if (traits_.format.isZBuffer || !format.IsIndexed()) return DDERR_NOTPALETTIZED;
  // Each palette entry must be reachable by a pixel value: a 4-bit surface takes up to 16 colours,
  // so a palette of 256 is refused while a smaller one is fine.
  if (wanted && wanted->Size() > (1 << format.bitCount)) return DDERR_INVALIDPIXELFORMAT;
  Palette* old = nullptr;
  std::vector<PALETTEENTRY> forScreen;
  {
    std::lock_guard lock(Bookkeeping());
    if (orphaned_) return DDERR_SURFACELOST;
    // Setting the same palette again changes no reference count and does not realize it anew.
    if (wanted == palette_) return DD_OK;
    old = palette_;
    // With a null palette this is all that happens to the colours: the surface's colour table
    // keeps the last ones it was given.
    if (old) old->DetachLocked(this);
    palette_ = wanted;
    if (wanted) {
      wanted->AddRef();
      wanted->AttachLocked(this);
      TakePaletteColorsLocked(wanted->EntriesLocked());
      if (traits_.primary) forScreen = wanted->EntriesLocked();
    }
  }
  // Released after the lock, as this may delete the palette. It was detached above, so it no
  // longer refers to this surface.
  if (old) old->Release();
  if (!forScreen.empty()) RealizeOnScreen(forScreen);
  return DD_OK;
}

HRESULT Surface::GetPalette(LPDIRECTDRAWPALETTE* palette) {
  if (palette == nullptr) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(Bookkeeping());
  *palette = palette_;
  // The caller's pointer has been set to null by now, so it is defined even when the call fails.
  if (palette_ == nullptr) return DDERR_NOPALETTEATTACHED;
  palette_->AddRef();
  return DD_OK;
}

// ---- Clippers --------------------------------------------------------------------------------

HRESULT Surface::SetClipper(LPDIRECTDRAWCLIPPER clipper) {
  Clipper* wanted = Clipper::From(clipper);
  if (clipper != nullptr && wanted == nullptr) return DDERR_INVALIDOBJECT;
  Clipper* old = nullptr;
  {
    std::lock_guard lock(Bookkeeping());
    // Covers clearing a clipper that was not there as well as setting the current one again;
    // neither touches a reference count.
    if (wanted == clipper_) return DD_OK;
    old = clipper_;
    clipper_ = wanted;
    // The surface holds its own reference, so the program may release the clipper right after
    // setting it.
    if (wanted) wanted->AddRef();
  }
  if (old) old->Release();
  return DD_OK;
}

HRESULT Surface::GetClipper(LPDIRECTDRAWCLIPPER* clipper) {
  if (clipper == nullptr) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(Bookkeeping());
  *clipper = clipper_;
  if (clipper_ == nullptr) return DDERR_NOCLIPPERATTACHED;
  clipper_->AddRef();
  return DD_OK;
}

}  // namespace ddraw
