// The DirectDraw object: lifetime, cooperative level, and the objects it
// makes.
#include "direct_draw.h"

#include "bookkeeping.h"
#include "clipper.h"
#include "descriptions.h"
#include "extensions.h"
#include "identity.h"
#include "palette.h"
#include "surface.h"
#include "surface_factory.h"

#include <win32/window.h>

namespace ddraw {
namespace {

// The object that holds exclusive mode, if any (bookkeeping lock).
DirectDraw* g_exclusiveOwner = nullptr;

// SetCooperativeLevel refuses any flag outside this set.
constexpr DWORD kKnownCooperation = DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_NOWINDOWCHANGES | DDSCL_NORMAL |
                                    DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX | DDSCL_MULTITHREADED | DDSCL_FPUSETUP;

}  // namespace

// Finds the object behind any of its interfaces. The pointer is borrowed: the private query adds
// no reference, so callers must not release it.
DirectDraw* DirectDraw::From(IUnknown* object) {
  if (object == nullptr) return nullptr;
  void* self = nullptr;
  if (FAILED(object->QueryInterface(kIidDirectDrawObject, &self))) return nullptr;
  return static_cast<DirectDraw*>(self);
}

DirectDraw::~DirectDraw() {
  std::optional<win32::ScreenMode> mode;
  {
    std::lock_guard lock(Bookkeeping());
    // Exclusive mode must not outlive its holder, or no other object could ever take it.
    if (g_exclusiveOwner == this) g_exclusiveOwner = nullptr;
    // Copied out so that the screen is reset after the lock is released.
    mode = modeBefore_;
  }
  // A program that changed the display mode gives it back when it goes.
  if (mode) win32::ResetScreen(*mode);
}

void DirectDraw::PrimaryGoneLocked() {
  // Counterpart of the increment in CreateSurfaceCommon; it stops at zero.
  if (primaries_ > 0) --primaries_;
}

// ---- IUnknown -------------------------------------------------------------------------

HRESULT DirectDraw::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Stored as a DirectDraw* because From casts the void pointer straight back to that type. With
  // two interface bases, an interface pointer could have a different address.
  if (iid == kIidDirectDrawObject) {
    *object = this;
    return S_OK;
  }
  // IUnknown is answered with the same base every time, so that callers can compare IUnknown
  // pointers to tell whether two interfaces belong to one object.
  if (iid == IID_IUnknown || iid == IID_IDirectDraw)
    *object = AsV1();
  else if (iid == IID_IDirectDraw4)
    *object = AsV4();
  if (*object != nullptr) {
    AddRef();
    return S_OK;
  }
  // Interfaces this class doesn't implement are offered to the registered providers, with
  // `*object` still null.
  return AskDirectDrawProviders(AsV4(), iid, object);
}

ULONG DirectDraw::AddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG DirectDraw::Release() {
  // The thread that takes the count to zero deletes the object; acquire-release order makes the
  // other threads' earlier writes visible to the destructor.
  const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

// ---- Cooperative level --------------------------------------------------------------------

HRESULT DirectDraw::SetCooperativeLevel(HWND hwnd, DWORD flags) {
  if ((flags & ~kKnownCooperation) != 0) return DDERR_INVALIDPARAMS;
  const bool normal = flags & DDSCL_NORMAL;
  const bool exclusive = flags & DDSCL_EXCLUSIVE;
  const bool fullScreen = flags & DDSCL_FULLSCREEN;
  // Equal means neither or both were given. What passes is either NORMAL alone or EXCLUSIVE
  // together with FULLSCREEN, plus the optional flags.
  if (normal == exclusive) return DDERR_INVALIDPARAMS;  // exactly one of the two
  if (exclusive != fullScreen) return DDERR_INVALIDPARAMS;  // exclusive goes with full screen
  if (hwnd != nullptr && !IsWindow(hwnd)) return DDERR_INVALIDPARAMS;
  if (exclusive && (hwnd == nullptr || GetParent(hwnd) != nullptr)) return DDERR_INVALIDPARAMS;  // a top-level window
  // Taken only now because the checks above call into window code, which must not happen under
  // this lock.
  std::lock_guard lock(Bookkeeping());
  if (exclusive) {
    // The present holder may call again, for instance to change its window; only another object is
    // turned away.
    if (g_exclusiveOwner != nullptr && g_exclusiveOwner != this) return DDERR_EXCLUSIVEMODEALREADYSET;
    g_exclusiveOwner = this;
  } else if (g_exclusiveOwner == this) {
    // Going back to the normal level is what frees exclusive mode for others.
    g_exclusiveOwner = nullptr;
  }
  // Reached only when every check has passed, so a refused call leaves the earlier level and
  // window in force.
  cooperation_ = flags;
  window_ = hwnd;
  return DD_OK;
}

HRESULT DirectDraw::TestCooperativeLevel() {
  std::lock_guard lock(Bookkeeping());
  if (cooperation_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
  // The holder can't be this object: taking the normal level gave exclusive mode up.
  if ((cooperation_ & DDSCL_NORMAL) && g_exclusiveOwner != nullptr) return DDERR_EXCLUSIVEMODEALREADYSET;
  return DD_OK;
}

HRESULT DirectDraw::Initialize(GUID*) { return DDERR_ALREADYINITIALIZED; }

HRESULT DirectDraw::Compact() {
  std::lock_guard lock(Bookkeeping());
  return g_exclusiveOwner == this ? DD_OK : DDERR_NOEXCLUSIVEMODE;
}

HRESULT DirectDraw::FlipToGDISurface() {
  // The GDI surface is the front of the primary chain at all times: the
  // screen's buffer object always belongs to it.
  return DD_OK;
}

// ---- Surfaces ---------------------------------------------------------------------------

HRESULT DirectDraw::CreateSurfaceCommon(const DDSURFACEDESC2& desc, Surface** surface) {
  // The rules are a snapshot taken under the lock, which is released before BuildSurface runs,
  // since the lock is not recursive and building may reach desktop code.
  CreationRules rules;
  {
    std::lock_guard lock(Bookkeeping());
    if (cooperation_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
    rules.exclusive = g_exclusiveOwner == this;
    rules.primaryExists = primaries_ > 0;
  }
  const HRESULT result = BuildSurface(this, desc, rules, surface);
  // Only a primary that was really made is counted; PrimaryGoneLocked takes it off again, and the
  // next creation sees the count as `primaryExists`.
  if (SUCCEEDED(result) && (*surface)->Traits().primary) {
    std::lock_guard lock(Bookkeeping());
    ++primaries_;
  }
  return result;
}

HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE4* surface, IUnknown* outer) {
  if (surface == nullptr) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  // The size field tells the record's generation, so it must match exactly before other fields are
  // read.
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  Surface* made = nullptr;
  // `made` starts out null, so the caller's pointer stays null unless a surface was produced.
  const HRESULT result = CreateSurfaceCommon(*desc, &made);
  if (made) *surface = made->AsV4();
  return result;
}

HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) {
  if (surface == nullptr) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  Surface* made = nullptr;
  // Widening first lets both generations share one creation path; only the interface handed back
  // differs.
  const HRESULT result = CreateSurfaceCommon(Widen(*desc), &made);
  if (made) *surface = made->AsV1();
  return result;
}

// Finds this object's primary among all live surfaces, skipping implicit differences such as which
// interface made it. On success the caller owns one reference.
HRESULT DirectDraw::FindGdiSurface(Surface** surface) {
  std::lock_guard lock(Bookkeeping());
  for (Surface* s : Surface::LiveLocked())
    if (s->Owner() == this && s->Traits().primary && !s->IsOrphanedLocked()) {
      // The reference is added while the lock still keeps the list steady.
      s->AddRef();
      *surface = s;
      return DD_OK;
    }
  *surface = nullptr;
  return DDERR_NOTFOUND;
}

HRESULT DirectDraw::GetGDISurface(LPDIRECTDRAWSURFACE4* surface) {
  if (surface == nullptr) return DDERR_INVALIDPARAMS;
  Surface* found = nullptr;
  const HRESULT result = FindGdiSurface(&found);
  *surface = found ? found->AsV4() : nullptr;
  return result;
}

HRESULT DirectDraw::GetGDISurface(LPDIRECTDRAWSURFACE* surface) {
  if (surface == nullptr) return DDERR_INVALIDPARAMS;
  Surface* found = nullptr;
  const HRESULT result = FindGdiSurface(&found);
  *surface = found ? found->AsV1() : nullptr;
  return result;
}

HRESULT DirectDraw::RestoreAllSurfaces() {
  // Surfaces are gathered with a reference each and restored after the lock is released. The
  // references keep them alive even if the program releases them meanwhile.
  std::vector<Surface*> mine;
  {
    std::lock_guard lock(Bookkeeping());
    for (Surface* s : Surface::LiveLocked())
      if (s->Owner() == this && !s->Traits().implicit) {
        s->AddRef();
        mine.push_back(s);
      }
  }
  HRESULT result = DD_OK;
  for (Surface* s : mine) {
    const HRESULT restored = s->Restore();
    // A failure doesn't stop the loop, so the remaining surfaces still get their turn; the last
    // failure is what the caller sees.
    if (FAILED(restored)) result = restored;
    // Gives back the reference taken while gathering, and may destroy the surface, so it comes
    // last.
    s->Release();
  }
  return result;
}

// ---- Palettes and clippers ----------------------------------------------------------------

HRESULT DirectDraw::CreatePalette(DWORD caps, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                                  IUnknown* outer) {
  if (palette == nullptr) return DDERR_INVALIDPARAMS;
  *palette = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  constexpr DWORD kKnown = DDPCAPS_1BIT | DDPCAPS_2BIT | DDPCAPS_4BIT | DDPCAPS_8BIT | DDPCAPS_8BITENTRIES |
                           DDPCAPS_INITIALIZE | DDPCAPS_PRIMARYSURFACE | DDPCAPS_ALLOW256 | DDPCAPS_VSYNC;
  // A size of zero means that the flags name no usable palette size. The size also sets how many
  // entries are read from the caller's array.
  const int size = Palette::SizeForCaps(caps);
  if ((caps & ~kKnown) != 0 || size == 0 || entries == nullptr) return DDERR_INVALIDPARAMS;
  if (caps & DDPCAPS_8BITENTRIES) return DDERR_UNSUPPORTED;  // entries as indices into another palette
  {
    // A palette needs a cooperative level to be set first; CreateClipper has no such condition.
    std::lock_guard lock(Bookkeeping());
    if (cooperation_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
  }
  *palette = new Palette(caps, std::vector<PALETTEENTRY>(entries, entries + size));
  return DD_OK;
}

HRESULT DirectDraw::CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) {
  if (clipper == nullptr) return DDERR_INVALIDPARAMS;
  *clipper = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (flags != 0) return DDERR_INVALIDPARAMS;
  *clipper = new Clipper();
  return DD_OK;
}

}  // namespace ddraw

// ---- Entry points of "ddraw.dll" -----------------------------------------------------------

HRESULT DirectDrawCreate(GUID* driver, LPDIRECTDRAW* directDraw, IUnknown* outer) {
  if (directDraw == nullptr) return DDERR_INVALIDPARAMS;
  *directDraw = nullptr;
  // The result is already null here, so every later failure leaves the caller with null. On
  // success the new object's initial reference belongs to the caller.
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  // The one display: the default driver, or either of the special values
  // (this adapter is hardware and emulation at once).
  if (driver != nullptr && driver != DDCREATE_HARDWAREONLY && driver != DDCREATE_EMULATIONONLY)
    return DDERR_INVALIDDIRECTDRAWGUID;
  *directDraw = (new ddraw::DirectDraw())->AsV1();
  return DD_OK;
}

// Makes the same kind of clipper as the method does, but without needing a DirectDraw object.
HRESULT DirectDrawCreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) {
  if (clipper == nullptr) return DDERR_INVALIDPARAMS;
  *clipper = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (flags != 0) return DDERR_INVALIDPARAMS;
  *clipper = new ddraw::Clipper();
  return DD_OK;
}
